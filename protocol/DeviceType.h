#pragma once

namespace protocol
{

// The kind of device being configured: the item of the device page's type list, counted from 1.
// The command builder and the page's fields differ by it.
enum class DeviceType {
    OrdinaryTerminal = 1,
    ChannelTerminal,
    OnDemandTerminal,
    OneKeyAlarm,
    PagingStation,
    ZoneSwitch,
    AudioMatrix,
    FireMatrix,
    PowerSequencer,
    NetworkRadio,
    NetworkCd,
    NetworkAmplifier,
    Kr9OnDemandTerminal,
};

// The type of the list item at index, the first item being 0.
constexpr DeviceType DeviceTypeOfListIndex(int index)
{
    return static_cast<DeviceType>(index + 1);
}

} // namespace protocol
