#pragma once

#include "ui/Language.h"

#include <QTranslator>

#include <memory>
#include <vector>

namespace gui
{

// Installs the translators of the language and returns them; each stays installed while it lives. English: the
// tool's own translation, built into the program, and Qt's English texts. Chinese: the tool's texts are their own
// sources, and Qt's texts, in its file dialog and wherever a box has not been given a text of the tool's, come
// from Qt's Chinese translation on every system. Qt's translations are looked for in "translations" beside the
// program (the Windows zip), then in the Qt installation; where neither has one, Qt's English sources show.
std::vector<std::unique_ptr<QTranslator>> InstallTranslators(Language language);

} // namespace gui
