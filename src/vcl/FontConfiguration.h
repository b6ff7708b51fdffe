// The font configuration the windows are drawn with: the system's, less its family alias tables.
#pragma once

#include <QString>
#include <QStringList>

namespace vcl {

// Whether a file of the system's conf.d folder is read. By fontconfig's
// numbering of those files, 30-49 and 60-69 are the tables that map family
// names to one another and to the generic families: the windows name every
// family they draw with, and each is installed, so the tables would only be
// searched through for every font the windows load. Everything else is read:
// the rendering defaults and each font's own rendering rules (hinting,
// anti-aliasing, sub-pixel order, emboldening), the user's and the local
// files, the font selection and the synthetic styles.
bool ReadsConfigurationFile(const QString& fileName);

// The text of the main configuration file with its include of the conf.d
// folder replaced by includes of the files that are read, in fontconfig's
// order; empty when the main file has no such include.
QString MainConfigurationText(const QString& mainText, const QString& folder, QStringList files);

// Makes the windows' font configuration the current one: the system's as
// described above, without Type 1 files (every face the windows use is also
// installed as OpenType, which loads several times faster). Where the user
// chose a configuration file of their own (FONTCONFIG_FILE, FONTCONFIG_PATH)
// or the system's cannot be read this way, the whole system configuration
// is read. Should all of it fail, the font system loads its default
// configuration itself when it is first asked.
void LoadFontConfiguration();

} // namespace vcl
