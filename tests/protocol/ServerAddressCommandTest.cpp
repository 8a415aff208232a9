/*
 * Pins down the 18 bytes of the server address command: 0xD7, the three four-octet arguments in
 * the order they are passed, and the trailer byte five times.
 */
#include "protocol/ServerAddressCommand.h"
#include "protocol/ServerCommandTrailer.h"

#include <gtest/gtest.h>

namespace protocol
{

namespace
{

// The trailer is a build setting; every other byte is fixed here.
constexpr std::uint8_t T = ServerCommandTrailer;

TEST(ServerAddressCommand, InitialPageValuesThenFiveTrailerBytes)
{
    EXPECT_EQ(BuildServerAddressCommand({ 192, 168, 1, 248 }, { 255, 255, 255, 0 }, { 192, 168, 1, 1 }),
        (ServerAddressCommand {
            0xD7, 0xC0, 0xA8, 0x01, 0xF8, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01, T, T, T, T, T }));
}

TEST(ServerAddressCommand, ExtremeOctetsAreEncodedLikeAnyOther)
{
    EXPECT_EQ(BuildServerAddressCommand({ 0, 0, 0, 0 }, { 255, 255, 255, 255 }, { 0, 255, 0, 255 }),
        (ServerAddressCommand { 0xD7, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, T, T, T, T, T }));
}

TEST(ServerAddressCommand, EndsWithTheConfiguredTrailerWhateverTheOctets)
{
    const ServerAddressCommand command = BuildServerAddressCommand({ 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 });
    EXPECT_EQ(command.size(), 18u);
    // The trailer starts at 13, after one leading byte and 3 * 4 octets. Comparing with the
    // constant keeps the test valid for whichever trailer is configured.
    for (std::size_t i = 13; i < 18; ++i)
        EXPECT_EQ(command[i], ServerCommandTrailer) << "byte " << i;
}

} // namespace

} // namespace protocol
