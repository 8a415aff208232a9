#pragma once

#include <stdexcept>
#include <string>

namespace net
{

// A failure of the system's sockets or name resolution. what() is the text shown to the operator,
// UTF-8 encoded.
class SocketError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace net
