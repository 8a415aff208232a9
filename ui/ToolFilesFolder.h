#pragma once

#include <QString>

namespace gui
{

// The folder where the tool keeps IPSet.Ini and 配置记录.csv, with its trailing separator, in the system's
// spelling: beside the program, or, in the build of the Linux package, whose program folder no user can write, in
// the user's data folder.
QString ToolFilesFolder(const QString& executablePath);

// One of the tool's files (its path) as a message names it: beside the program, where the operator put the tool,
// by its name alone, "IPSet.Ini"; in the user's data folder, which nobody finds by looking, by its full path.
QString ToolFileAsNamed(const QString& path);

// What the window says, once a run, when the folder of the tool's files cannot be written: beside the program it
// asks for the tool to be unpacked where the user may write; the user's data folder is the tool's own to make.
QString UnwritableFolderNotice(const QString& folder);

// The two places the build chooses between.
QString ExecutableFolder(const QString& executablePath);
// $XDG_DATA_HOME/terminal-config-tool/, by default ~/.local/share/terminal-config-tool/; made when missing.
QString UserDataFolder();

} // namespace gui
