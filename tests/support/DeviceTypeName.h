/*
 * Lets a failing comparison show a device type as its enumerator's name instead of a bare number.
 * It sits in the namespace of DeviceType, where argument-dependent lookup finds it.
 */
#pragma once

#include "protocol/DeviceType.h"

#include <ostream>

namespace protocol
{

// A device type by its name, in failure reports.
inline std::ostream& operator<<(std::ostream& out, DeviceType type)
{
    using enum DeviceType;
    // Without a default label, the compiler can warn when a new enumerator has no case here.
    switch (type) {
    case OrdinaryTerminal:
        return out << "OrdinaryTerminal";
    case ChannelTerminal:
        return out << "ChannelTerminal";
    case OnDemandTerminal:
        return out << "OnDemandTerminal";
    case OneKeyAlarm:
        return out << "OneKeyAlarm";
    case PagingStation:
        return out << "PagingStation";
    case ZoneSwitch:
        return out << "ZoneSwitch";
    case AudioMatrix:
        return out << "AudioMatrix";
    case FireMatrix:
        return out << "FireMatrix";
    case PowerSequencer:
        return out << "PowerSequencer";
    case NetworkRadio:
        return out << "NetworkRadio";
    case NetworkCd:
        return out << "NetworkCd";
    case NetworkAmplifier:
        return out << "NetworkAmplifier";
    case Kr9OnDemandTerminal:
        return out << "Kr9OnDemandTerminal";
    }
    // Reached by a value that matches no case. The cast to int matters: streaming the type itself
    // would call this operator again without end.
    return out << "DeviceType(" << static_cast<int>(type) << ")";
}

} // namespace protocol
