// keln-mkdata: writes the data sets of a new program folder — the work set,
// the practice set and SMS.mdb — each only when it is missing. With
// --sample-practice-set a practice set written now gets a small sample
// office to practise on. The work set starts empty, or, with --customers N
// (and --orders N), as a generated office of that size for measuring the
// program on a large work set.
#include "app/module1.h"
#include "db/database.h"
#include "db/schema.h"
#include "dbtool/generated.h"
#include "dbtool/sampleoffice.h"
#include "platform/settings.h"

#include <QDate>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QtGlobal>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QString home;
    bool newPassword = false;
    bool samplePractice = false;
    sample::GeneratedSizes generated;
    generated.customers = 0;
    generated.orders = 0;
    bool sizeOk = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--home") && i + 1 < args.size())
            home = args.at(++i);
        else if (args.at(i) == QLatin1String("--customers") && i + 1 < args.size())
            generated.customers = args.at(++i).toInt(&sizeOk);
        else if (args.at(i) == QLatin1String("--orders") && i + 1 < args.size())
            generated.orders = args.at(++i).toInt(&sizeOk);
        else if (args.at(i) == QLatin1String("--new-password-if-missing"))
            newPassword = true;
        else if (args.at(i) == QLatin1String("--sample-practice-set"))
            samplePractice = true;
        else
            sizeOk = false;
        if (!sizeOk || generated.customers < 0 || generated.orders < 0) {
            err << "usage: keln-mkdata --home <program folder> [--new-password-if-missing] [--sample-practice-set]"
                   " [--customers N [--orders N]]\n";
            return 2;
        }
    }
    if (generated.orders > 0 && generated.customers == 0) {
        err << "keln-mkdata: --orders needs --customers\n";
        return 2;
    }
    if (home.isEmpty()) {
        err << "keln-mkdata: --home is required\n";
        return 2;
    }

    // A new install gets a random password of its own; an existing setting
    // (or the environment's) is kept, so existing data sets stay readable.
    if (newPassword && !qEnvironmentVariableIsSet("KELN_DB_PASSWORD")
        && !QFileInfo::exists(platform::settingsFile(home))) {
        if (!platform::storeDatabasePassword(platform::generatePassword(), home)) {
            err << "keln-mkdata: cannot write " << platform::settingsFile(home) << "\n";
            return 1;
        }
    }
    const QString key = platform::databasePassword(home);

    struct Target {
        QString path;
        QString key;
        db::DataFile file;
        bool sample;
        bool generate;
    };
    const Target targets[] = {
        {app::workSetFile(home), key, db::DataFile::WorkSet, false, generated.customers > 0},
        {app::practiceSetFile(home), key, db::DataFile::WorkSet, samplePractice, false},
        // The SMS sender reads this file without a password.
        {app::smsFile(home), QString(), db::DataFile::Sms, false, false},
    };
    int failures = 0;
    for (const Target& t : targets) {
        if (QFileInfo::exists(t.path))
            continue;
        db::Status s = db::createDataSet(t.path, t.key, t.file, app::workSetFile(home));
        if (s && (t.sample || t.generate)) {
            db::Database conn;
            s = conn.open(t.path, t.key);
            if (s && t.sample)
                s = sample::writeSampleOffice(conn, QDate::currentDate()).status();
            if (s && t.generate)
                s = sample::writeGeneratedOffice(conn, generated);
        }
        if (!s) {
            err << "keln-mkdata: " << t.path << ": " << s.message() << "\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
