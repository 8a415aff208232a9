#pragma once

#include <QTranslator>

#include <memory>

namespace gui
{

// The tool speaks only Chinese: Qt's own texts, in its file dialog and wherever a box has not been given a text
// of the tool's, come from Qt's Chinese translation on every system. It is looked for in "translations" beside
// the program (the Windows zip), then in the Qt installation; nothing where neither has it.
std::unique_ptr<QTranslator> QtChineseTexts();

} // namespace gui
