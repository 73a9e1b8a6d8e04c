#pragma once
// Per-test surroundings: a temporary folder that holds the program folder (RUVO11_HOME), the
// settings file, the profile and the temporary folder (TMPDIR), and a scripted prompt service.
// Nothing is read from or written to the user's real folders while a TestEnv lives.
#include "scriptedprompt.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    QString root() const { return m_dir.path(); }     // the temporary folder itself
    QString home() const;                             // program folder
    QString temp() const;                             // what FileUtil::tempFolder() returns
    QString work() const;                             // a folder for the test's own files
    QString path(const QString& relative) const { return work() + u'/' + relative; }

    ScriptedPrompt prompt;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldTmp, m_oldConfig;
};
