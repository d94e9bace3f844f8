// SPDX-License-Identifier: MIT
// Looks for a platform plugin as Qt's plugin loader does, by the keys in each plugin's metadata,
// which QPluginLoader reads from the file without loading the library.
#include "platform/dialogs/qt_platform_plugin.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

namespace {

QStringList pluginFolders() {
    QStringList folders;
    const QString platformFolder = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformFolder.isEmpty())
        folders << platformFolder;
    // Skipping empty parts makes an unset or empty QT_PLUGIN_PATH add nothing; an empty entry
    // would otherwise turn into "/platforms" at the file system root. With "/a:/b" the loop below
    // yields /a/platforms and /b/platforms, then Qt's own.
    const QStringList libraryFolders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)
        << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : libraryFolders)
        folders << folder + QStringLiteral("/platforms");
    return folders;
}

bool pluginHasKey(const QString& file, const QString& key) {
    const QJsonObject metaData = QPluginLoader(file).metaData();
    // A file that is no Qt plugin has empty metadata, and each missing step of this chain gives an
    // empty value, so the loop runs zero times and the answer is false.
    const QJsonArray keys = metaData.value(QStringLiteral("MetaData"))
                                .toObject()
                                .value(QStringLiteral("Keys"))
                                .toArray();
    for (const QJsonValue& pluginKey : keys) {
        if (pluginKey.toString().compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool qtPlatformPluginInstalled(const char* name) {
    const QString key = QString::fromLocal8Bit(name);
    for (const QString& folder : pluginFolders()) {
        // A folder that does not exist lists no files, so it needs no check; names are not
        // filtered, since the metadata decides.
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            if (pluginHasKey(file.absoluteFilePath(), key))
                return true;
        }
    }
    return false;
}
