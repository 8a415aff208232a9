#pragma once

#include "core/device/DeviceSettings.h"

#include <functional>

namespace net
{
class EchoProbe;
}

namespace gui
{

class Dialogs;
class DownloadSender;
class LocalInterfaces;

// What the window hands a page of its own: the window's boxes, the download pipeline, the probe, the PC's
// interfaces as they are at the moment of asking, and the device page's texts, which fill what a page leaves out.
struct PageContext {
    Dialogs& dialogs;
    DownloadSender& downloads;
    net::EchoProbe& echoProbe;
    const LocalInterfaces& localInterfaces;
    std::function<core::DeviceSettings()> devicePageSettings;
};

} // namespace gui
