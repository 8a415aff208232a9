#pragma once

#include <QWidget>

#include <chrono>

// For a picture program: runs the event loop until the scene has played for the given time, then saves a picture
// of the window to the path and closes it. The exit status: 0, or 1 with the reason on stderr where the picture
// could not be written.
int SaveWindowPicture(QWidget& window, const char* path, std::chrono::milliseconds after);
