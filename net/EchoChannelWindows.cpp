#include "net/EchoChannel.h"

#include "os/ErrorText.h"

// winsock2.h first: windows.h before it would pull in the old winsock.h, which clashes with it.
#include <winsock2.h>

#include <windows.h>
#include <winternl.h>
// MinGW's winternl.h declares PIO_APC_ROUTINE without saying so; icmpapi.h would then take a FARPROC.
#define PIO_APC_ROUTINE_DEFINED
#include <iphlpapi.h>

#include <icmpapi.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace net::system
{

namespace
{

// As much data as Windows' ping sends.
constexpr WORD PayloadSize = 32;
// A reply, the data it echoes, room for an ICMP error and the status block the system writes there too.
constexpr std::size_t ReplyBufferSize = sizeof(ICMP_ECHO_REPLY) + PayloadSize + 8 + sizeof(IO_STATUS_BLOCK) + 64;

std::string LastErrorText()
{
    return os::ErrorText(os::LastErrorCode());
}

DWORD MillisecondsUntil(EchoChannel::Clock::time_point until, DWORD atLeast)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - EchoChannel::Clock::now());
    return std::max(static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)), atLeast);
}

} // namespace

// Requests go out with an APC routine: the system runs it on this thread once the reply or the timeout has
// come and the thread waits alertably, so one thread waits on any number of them.
struct EchoChannel::State {
    struct Pending {
        State* state = nullptr;
        std::uint16_t sequence = 0;
        alignas(ICMP_ECHO_REPLY) std::array<unsigned char, ReplyBufferSize> reply {};
    };

    HANDLE wakeEvent = nullptr;
    HANDLE icmp = INVALID_HANDLE_VALUE;
    // The system writes into each until its routine has run.
    std::vector<std::unique_ptr<Pending>> pending;
    std::vector<Reply> replies;

    static void NTAPI Completed(PVOID context, PIO_STATUS_BLOCK, ULONG)
    {
        auto* echo = static_cast<Pending*>(context);
        State& state = *echo->state;
        if (IcmpParseReplies(echo->reply.data(), static_cast<DWORD>(echo->reply.size())) > 0) {
            const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(echo->reply.data());
            if (reply->Status == IP_SUCCESS)
                state.replies.push_back({ echo->sequence, ntohl(reply->Address), Clock::now() });
        }
        std::erase_if(state.pending, [echo](const std::unique_ptr<Pending>& entry) { return entry.get() == echo; });
    }
};

EchoChannel::EchoChannel()
    : m_state(std::make_unique<State>())
{
    m_state->wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_state->wakeEvent == nullptr)
        throw std::runtime_error(LastErrorText());
}

EchoChannel::~EchoChannel()
{
    close();
    CloseHandle(m_state->wakeEvent);
}

std::optional<std::string> EchoChannel::send(
    Ipv4Address destination, std::uint16_t sequence, Clock::time_point deadline)
{
    if (m_state->icmp == INVALID_HANDLE_VALUE) {
        m_state->icmp = IcmpCreateFile();
        if (m_state->icmp == INVALID_HANDLE_VALUE)
            return LastErrorText();
    }
    std::array<unsigned char, PayloadSize> data;
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>('a' + i % 23);
    auto echo = std::make_unique<State::Pending>();
    echo->state = m_state.get();
    echo->sequence = sequence;
    const DWORD answered = IcmpSendEcho2(m_state->icmp, nullptr, &State::Completed, echo.get(), htonl(destination),
        data.data(), PayloadSize, nullptr, echo->reply.data(), static_cast<DWORD>(echo->reply.size()),
        MillisecondsUntil(deadline, 1));
    // Sent, the call says "pending" and the routine comes later.
    if (answered == 0 && GetLastError() != ERROR_IO_PENDING)
        return LastErrorText();
    m_state->pending.push_back(std::move(echo));
    return std::nullopt;
}

void EchoChannel::wait(std::optional<Clock::time_point> until, std::vector<Reply>& replies)
{
    WaitForSingleObjectEx(m_state->wakeEvent, until ? MillisecondsUntil(*until, 0) : INFINITE, TRUE);
    replies.insert(replies.end(), m_state->replies.begin(), m_state->replies.end());
    m_state->replies.clear();
}

void EchoChannel::wake()
{
    SetEvent(m_state->wakeEvent);
}

void EchoChannel::close()
{
    if (m_state->icmp == INVALID_HANDLE_VALUE)
        return;
    // Closing ends what is under way; each request's buffer stays until its routine has said so.
    IcmpCloseHandle(m_state->icmp);
    m_state->icmp = INVALID_HANDLE_VALUE;
    while (!m_state->pending.empty())
        SleepEx(INFINITE, TRUE);
    m_state->replies.clear();
}

} // namespace net::system
