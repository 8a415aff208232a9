/*
 * Checks how host texts become IPv4 addresses and back. resolveHost takes localhost and dotted
 * quads directly and leaves other texts to the system's resolver, whose failure arrives as a
 * SocketError. Addresses are plain numbers with the first octet in the highest byte.
 */
#include "net/HostAddress.h"
#include "net/SocketError.h"
#include "tests/support/RowNames.h"
#include "tests/support/UnresolvableName.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using net::Ipv4Address;

namespace
{

using rows::PrintTo;
struct HostCase {
    const char* text;
    Ipv4Address address;
};

class HostTextTakenAsAddress : public testing::TestWithParam<HostCase>
{
};

TEST_P(HostTextTakenAsAddress, WithoutAskingTheResolver)
{
    EXPECT_EQ(net::resolveHost(GetParam().text), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(LocalhostInAnyCaseAndDottedQuads, HostTextTakenAsAddress,
    testing::Values(HostCase { "LOCALHOST", 0x7F000001 }, HostCase { "localhost", 0x7F000001 },
        HostCase { "LocalHost", 0x7F000001 }, HostCase { "127.0.0.1", 0x7F000001 },
        HostCase { "192.168.1.200", 0xC0A801C8 }, HostCase { "255.255.255.255", 0xFFFFFFFF },
        HostCase { "0.0.0.0", 0x00000000 }, HostCase { "010.001.000.255", 0x0A0100FF }));

class NotADottedQuad : public testing::TestWithParam<const char*>
{
};

TEST_P(NotADottedQuad, IsLeftToTheResolver)
{
    EXPECT_FALSE(net::parseDottedQuad(GetParam()).has_value());
}

// Four decimal octets up to 255 and nothing else: no signs, blanks, hex or empty parts.
// 99999999999 would not even fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(Texts, NotADottedQuad,
    testing::Values("", "256.0.0.1", "1.2.3.256", "1.2.3", "1.2.3.4.5", "1..2.3", "1.2.3.4.", ".1.2.3", " 1.2.3.4",
        "1.2.3.4 ", "1.2.3.-4", "+1.2.3.4", "a.b.c.d", "99999999999.1.1.1", "1.2.3.0x4", "localhost.", "LOCALHOST1"));

TEST(HostName, ThatCannotBeResolvedGivesTheSystemsError)
{
    try {
        net::resolveHost(UnresolvableName);
        FAIL() << "resolved";
    } catch (const net::SocketError& error) {
        const std::string text = error.what();
        // Wants a number, which may be negative, then exactly one line break and a reason that
        // does not end in a blank or another break.
        EXPECT_TRUE(std::regex_match(text, std::regex("Socket Error # -?[0-9]+\r\n[^\r\n]*[^\r\n ]"))) << text;
    }
}

TEST(DottedText, GivesFirstOctetFirst)
{
    EXPECT_EQ(net::dottedText(0x7F000001), "127.0.0.1");
    EXPECT_EQ(net::dottedText(0xC0A801C8), "192.168.1.200");
    EXPECT_EQ(net::dottedText(0x00000000), "0.0.0.0");
    EXPECT_EQ(net::dottedText(0xFFFFFFFF), "255.255.255.255");
}

} // namespace
