#pragma once

// A name under .invalid with an empty label: the resolver refuses it before asking any name server,
// so a test of a failed lookup sends no query off this machine.
inline constexpr char UnresolvableName[] = "no-such-host..invalid";
