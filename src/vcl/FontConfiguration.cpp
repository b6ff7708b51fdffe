// The font configuration the windows are drawn with: the system's, less its family alias tables.
#include "vcl/FontConfiguration.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace vcl {

namespace {
constexpr char kNoType1[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont><rejectfont><pattern>
    <patelt name="fontformat"><string>Type 1</string></patelt>
  </pattern></rejectfont></selectfont>
</fontconfig>)";

// Asks the given configuration, so that no default configuration is loaded.
QString FontconfigFileName(FcConfig* config, const char* name)
{
    FcChar8* path = FcConfigGetFilename(config, reinterpret_cast<const FcChar8*>(name));
    if (!path)
        return {};
    const QString s = QFile::decodeName(reinterpret_cast<const char*>(path));
    FcStrFree(path);
    return s;
}

// The configuration without the alias tables, or none where it cannot be had.
FcConfig* ConfigurationWithoutAliases()
{
    if (!qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") || !qEnvironmentVariableIsEmpty("FONTCONFIG_PATH"))
        return nullptr;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return nullptr;
    const QString mainPath = FontconfigFileName(config, nullptr);
    const QString folder = FontconfigFileName(config, "conf.d");
    QFile main(mainPath);
    QString text;
    if (!mainPath.isEmpty() && !folder.isEmpty() && main.open(QIODevice::ReadOnly))
        text = MainConfigurationText(QString::fromUtf8(main.readAll()), folder,
                                     QDir(folder).entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Unsorted));
    if (!text.isEmpty()
        && FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.toUtf8().constData()), FcTrue))
        return config;
    FcConfigDestroy(config);
    return nullptr;
}
} // namespace

bool ReadsConfigurationFile(const QString& fileName)
{
    // fontconfig reads the files of the folder whose names start with a digit.
    if (fileName.isEmpty() || !fileName.front().isDigit() || !fileName.endsWith(QStringLiteral(".conf")))
        return false;
    if (fileName.size() < 2 || !fileName[1].isDigit())
        return true;
    const int number = fileName.left(2).toInt();
    return !(number >= 30 && number <= 49) && !(number >= 60 && number <= 69);
}

QString MainConfigurationText(const QString& mainText, const QString& folder, QStringList files)
{
    static const QRegularExpression include(QStringLiteral(R"(<include[^>]*>\s*conf\.d\s*</include>)"));
    const QRegularExpressionMatch found = include.match(mainText);
    if (!found.hasMatch())
        return {};
    std::sort(files.begin(), files.end()); // fontconfig's order: by byte value of the name
    QString includes;
    for (const QString& file : files)
        if (ReadsConfigurationFile(file))
            includes += QStringLiteral("<include ignore_missing=\"yes\">%1/%2</include>\n")
                            .arg(folder.toHtmlEscaped(), file.toHtmlEscaped());
    QString text = mainText;
    text.replace(found.capturedStart(), found.capturedLength(), includes);
    return text;
}

void LoadFontConfiguration()
{
    FcConfig* config = ConfigurationWithoutAliases();
    if (!config)
        config = FcInitLoadConfig();
    if (!config)
        return;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kNoType1), FcTrue)
        && FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config); // the current configuration keeps its own reference
}

} // namespace vcl
