/*
 * Points three environment variables and the settings file into a fresh temporary folder for the
 * lifetime of one object, then puts the variables back.
 */
#include "testenv.h"

#include "framework/profile.h"
#include "framework/programfolder.h"
#include "framework/registrystore.h"

#include <QDir>

TestEnv::TestEnv() {
    m_oldHome = qgetenv("RUVO11_HOME");
    m_oldTmp = qgetenv("TMPDIR");
    m_oldConfig = qgetenv("RUVO11_CONFIG");
    QDir(root()).mkpath(QStringLiteral("home"));
    QDir(root()).mkpath(QStringLiteral("tmp"));
    QDir(root()).mkpath(QStringLiteral("config"));
    QDir(root()).mkpath(QStringLiteral("work"));
    qputenv("RUVO11_HOME", home().toLocal8Bit());
    qputenv("TMPDIR", temp().toLocal8Bit());
    qputenv("RUVO11_CONFIG", (root() + QStringLiteral("/config")).toLocal8Bit());
    ProgramFolder::reset();
    RegistryStore::setFileName(root() + QStringLiteral("/config/registry.ini"));
    Profile::setFileName(QString());
}

// This body runs before m_dir is destroyed, so the variables no longer point into the folder when
// it is removed.
TestEnv::~TestEnv() {
    auto restore = [](const char* name, const QByteArray& v) {
        // qgetenv gives a null array for an unset variable, so null is unset again, while one that
        // was set but empty gets its empty value back.
        if (v.isNull()) qunsetenv(name); else qputenv(name, v);
    };
    restore("RUVO11_HOME", m_oldHome);
    restore("TMPDIR", m_oldTmp);
    restore("RUVO11_CONFIG", m_oldConfig);
    ProgramFolder::reset();
    RegistryStore::setFileName(QString());
    Profile::setFileName(QString());
}

QString TestEnv::home() const { return root() + QStringLiteral("/home"); }
QString TestEnv::temp() const { return root() + QStringLiteral("/tmp"); }
QString TestEnv::work() const { return root() + QStringLiteral("/work"); }
