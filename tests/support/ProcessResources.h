#pragma once

#include <cstddef>
#include <optional>

// What the test process holds of the system, for tests that prove a component gives back what it took.
// Nothing where the system does not tell.
std::optional<std::size_t> OpenHandleCount(); // file descriptors (POSIX) or kernel handles (Windows)
std::optional<std::size_t> ThreadCount();
