#include "db/schema.h"

#include "db/database.h"
#include "db/phoneindex.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {

const Table* findTable(QStringView name)
{
    for (const Table& t : tables()) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0
            || name.compare(QString::fromUtf8(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const Column* findColumn(const Table& table, QStringView name)
{
    for (const Column& c : table.columns) {
        if (name.compare(QString::fromUtf8(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

namespace {

// The DEFAULT clause of a column: its declared value (a number for a number
// column, a quoted text otherwise), or 0 where the column defaults to 0.
QString defaultClause(const Column& column)
{
    if (column.defaultValue) {
        const QString value = QString::fromUtf8(column.defaultValue);
        if (column.type == ColType::Integer) {
            bool whole = false;
            const qint64 n = value.toLongLong(&whole);
            return whole ? QStringLiteral(" DEFAULT %1").arg(n) : QString();
        }
        QString quoted = value;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        return QStringLiteral(" DEFAULT '%1'").arg(quoted);
    }
    return column.defaultZero ? QStringLiteral(" DEFAULT 0") : QString();
}

} // namespace

QString columnDefinitionSql(const Column& column)
{
    const QString q = quoteIdentifier(QString::fromUtf8(column.name));
    const QString dflt = defaultClause(column);
    switch (column.type) {
    case ColType::Text:
        if (column.width > 0)
            return QStringLiteral("%1 TEXT COLLATE NOCASE%2 CHECK (length(%1) <= %3)").arg(q, dflt).arg(column.width);
        return QStringLiteral("%1 TEXT COLLATE NOCASE%2").arg(q, dflt);
    case ColType::TextBinary:
        return QStringLiteral("%1 TEXT").arg(q);
    case ColType::Integer:
        return QStringLiteral("%1 INTEGER%2 CHECK (typeof(%1) IN ('integer','null'))").arg(q, dflt);
    case ColType::Real:
    case ColType::Money:
        return QStringLiteral("%1 REAL%2 CHECK (typeof(%1) IN ('integer','real','null'))").arg(q, dflt);
    case ColType::DateTime:
        return QStringLiteral("%1 TEXT CHECK (%1 IS NULL OR %1 GLOB "
                              "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]')")
            .arg(q);
    case ColType::YesNo:
        return QStringLiteral("%1 INTEGER DEFAULT 0 CHECK (%1 IN (0, -1))").arg(q);
    case ColType::AutoKey:
        return QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(q);
    }
    return q;
}

QString createTableSql(const Table& table)
{
    QStringList defs;
    for (const Column& c : table.columns)
        defs.append(QStringLiteral("  ") + columnDefinitionSql(c));
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(quoteIdentifier(QString::fromUtf8(table.name)),
                                                          defs.join(QStringLiteral(",\n")));
}

namespace {

struct IndexDef {
    const char* name;
    const char* table;
    const char* columns;
};

// Plain indexes, none unique: the office's data allows duplicates of every
// number and name.
const std::vector<IndexDef>& workSetIndexes()
{
    static const std::vector<IndexDef> all = {
        {"ix_company_KH_NO", "company", "KH_NO"},
        // The statistics find each customer number's customers and names
        // from the index alone.
        {"ix_company_KH_NO_name", "company", "KH_NO, KH_ID, KH_KH"},
        {"ix_company_KH_DH", "company", "KH_DH"},
        {"ix_company_KH_DZ", "company", "KH_DZ"},
        {"ix_Sales_Sal_DATE", "Sales", "Sal_DATE"},
        // The sales statistics by day, month and year sum these two over a
        // range of dates from the index alone, without reading the orders.
        {"ix_Sales_date_sums", "Sales", "Sal_DATE, totlemoney, TotalNum"},
        {"ix_Sales_KH_NO", "Sales", "KH_NO"},
        // The statistics by customer and by payment method over a long range
        // read every order from this index in customer order, sorting none;
        // those by delivery person read each person's orders of the range
        // from the second. Both hold every column the sums take.
        {"ix_Sales_customer_sums", "Sales", "KH_NO, Sal_SKFS, Sal_DATE, totlemoney, TotalNum"},
        {"ix_Sales_person_sums", "Sales", "Sal_YWY, Sal_DATE, totlemoney, TotalNum, HT, receivemoney, SP"},
        {"ix_Sales_indexflag", "Sales", "indexflag"},
        {"ix_Sales_Sal_NO", "Sales", "Sal_NO"},
        {"ix_SalesMX_indexflag", "SalesMX", "indexflag"},
        {"ix_SalesMX_KH_NO_date", "SalesMX", "KH_NO, Sal_DATE"},
        {"ix_SalesMX_Sal_DATE", "SalesMX", "Sal_DATE"},
        {"ix_product_product", "product", "product"},
        {"ix_LDKH_RQ", "LDKH", "RQ"},
        {"ix_LDKH_KH_ID", "LDKH", "KH_ID"},
        {"ix_LDKH_DH", "LDKH", "DH"},
        {"ix_Tv_Cidlist_DateTime", "Tv_Cidlist", "DateTime"},
        {"ix_XJMX_FSDate", "XJMX", "FSDate"},
        {"ix_XJMX_KH_NO", "XJMX", "KH_NO"},
        {"ix_charge_companyid", "charge", "companyid"},
        {"ix_charge_chr_time", "charge", "chr_time"},
        {"ix_CharMX_CHDate", "CharMX", "CHDate"},
        {"ix_Jhd_JHD_DATE", "Jhd", "JHD_DATE"},
        {"ix_JhMX_JH_DATE", "JhMX", "JH_DATE"},
        {"ix_BackStore_no", "BackStore", "\"单号\""},
        {"ix_BackstoreMX_time", "BackstoreMX", "\"退货时间\""},
        {"ix_KH_act_due", "KH_act", "alert, alerttime"},
        {"ix_KH_DZ_KH_NO", "KH_DZ", "KH_NO"},
        {"ix_anjian_KH_NO", "anjian", "KH_NO"},
    };
    return all;
}

} // namespace

QStringList indexSql(DataFile file)
{
    QStringList out;
    if (file != DataFile::WorkSet)
        return out;
    for (const IndexDef& ix : workSetIndexes()) {
        out.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                       .arg(QString::fromUtf8(ix.name), QString::fromUtf8(ix.table), QString::fromUtf8(ix.columns)));
    }
    return out;
}

Status createSchema(Database& db, DataFile file)
{
    Transaction tx(db);
    if (!tx.ok())
        return tx.status();
    for (const Table& t : tables()) {
        if (t.file != file)
            continue;
        Status s = db.execScript(createTableSql(t));
        if (!s)
            return s;
    }
    for (const QString& sql : indexSql(file)) {
        Status s = db.execScript(sql);
        if (!s)
            return s;
    }
    if (file == DataFile::WorkSet) {
        if (Status s = installPhoneIndex(db); !s)
            return s;
    }
    return tx.commit();
}

const std::vector<LayoutDefault>& operatorLayoutDefaults()
{
    // Read from the operator table's declaration, so that a new row and
    // the restore-defaults item can never disagree.
    static const std::vector<LayoutDefault> all = [] {
        std::vector<LayoutDefault> out;
        for (const Column& c : findTable(u"sys_user")->columns) {
            if (c.type == ColType::Integer && c.defaultValue)
                out.push_back({c.name, QByteArray(c.defaultValue).toInt()});
        }
        return out;
    }();
    return all;
}

Status insertSpecialRows(Database& db, DataFile file)
{
    Transaction tx(db);
    if (!tx.ok())
        return tx.status();
    auto run = [&db](const QString& sql, const QVariantList& params = {}) -> Status {
        return db.exec(sql, params).status();
    };

    if (file == DataFile::Sms) {
        if (Status s = run(QStringLiteral("INSERT INTO SMSSET (ComID, RegNO, RegPass) VALUES ('', '', '')")); !s)
            return s;
        return tx.commit();
    }

    // The unlisted caller: every call from a number no customer has is
    // written against this record, so its phone must hold no digits.
    if (Status s = run(QStringLiteral("INSERT INTO company (KH_ID, KH_NO, KH_KH, KH_DH, KH_DZ) VALUES (1, ?, ?, '', '')"),
                       {QStringLiteral("陌生客户"), QStringLiteral("陌生客户")});
        !s)
        return s;

    // The shipped administrator: empty password until the first change, and
    // every right, since each command tests its own right apart from "per".
    QStringList columns = {QStringLiteral("user_name"), QStringLiteral("User_pwd"), QStringLiteral("permission"),
                           QStringLiteral("a_cust")};
    QVariantList values = {QStringLiteral("system"), QVariant(), 1, 1};
    for (const char* right : {"e_cust", "e_conn", "e_sals", "d_cust", "d_conn", "d_sals", "b_rept", "a_chan",
                              "b_work", "b_cust"}) {
        columns.append(QString::fromLatin1(right));
        values.append(1);
    }
    for (const LayoutDefault& d : operatorLayoutDefaults()) {
        columns.append(QString::fromLatin1(d.column));
        values.append(d.value);
    }
    columns << QStringLiteral("menucolor") << QStringLiteral("toolcolor") << QStringLiteral("Winsize");
    values << QString::fromLatin1(kDefaultMenuColor) << QString::fromLatin1(kDefaultToolColor)
           << QString::fromLatin1(kDefaultWinsize);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    if (Status s = run(QStringLiteral("INSERT INTO sys_user (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')),
                       values);
        !s)
        return s;

    if (Status s = run(QStringLiteral(
                           "INSERT INTO DriveInfo (workmodel, workpath, DelRecDay, RecordFlag, OutLine, FlterChar, "
                           "RecPath, OrderSX, JFDW, kh_name, kh_add, kh_tel, des1, des2, des3, serno, leftmargin, "
                           "topmargin, StarSMS) VALUES ('3', '', '30', '0', '', '', '', '60', 1, '', '', '', '', '', "
                           "'', '9', '-288', '-288', '0')"));
        !s)
        return s;
    if (Status s = run(QStringLiteral("INSERT INTO JSQ (Today, LSH, PrintOpt, OrderAlertflag) VALUES ('', 0, ?, '0')"),
                       {QStringLiteral("窄行打印")});
        !s)
        return s;
    const QList<QPair<QString, QString>> charges = {
        {QStringLiteral("支出"), QStringLiteral("修车费")},
        {QStringLiteral("支出"), QStringLiteral("员工工资")},
        {QStringLiteral("支出"), QStringLiteral("加油费")},
        {QStringLiteral("收入"), QStringLiteral("卖废品")},
    };
    for (const auto& [flag, name] : charges) {
        if (Status s = run(QStringLiteral("INSERT INTO TpChar (SZflag, TpChar) VALUES (?, ?)"), {flag, name}); !s)
            return s;
    }
    return tx.commit();
}

QStringList missingSystemTables(Database& db)
{
    static const char* const required[] = {"company", "GYS",      "YWY",  "DriveInfo",  "product", "JSQ",
                                           "Sales",   "SalesMX",  "LDKH", "Tv_Cidlist", "sys_user"};
    QStringList missing;
    for (const char* table : required) {
        if (!db.tableExists(QString::fromLatin1(table)))
            missing.append(QString::fromLatin1(table));
    }
    return missing;
}

Status createDataSet(const QString& path, const QString& key, DataFile file, const QString& groupRightsOf)
{
    if (QFileInfo::exists(path))
        return Error{Error::Io, 0, QStringLiteral("file exists: %1").arg(path)};
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    // SMS.mdb keeps the gateway password in clear (its sender reads it so):
    // no one outside the office's group may read it, from the first byte
    // on. Its journal takes the file's permissions.
    if (file == DataFile::Sms && !platform::keepFromOthers(temp, true, groupRightsOf))
        return Error{Error::Io, 0, QStringLiteral("cannot create %1 closed to others").arg(temp)};
    {
        Database db;
        Status s = db.open(temp, key, Database::OpenMode::CreateIfMissing, Database::Sharing::Private);
        if (s)
            s = createSchema(db, file);
        if (s)
            s = insertSpecialRows(db, file);
        db.close();
        if (!s) {
            QFile::remove(temp);
            return s;
        }
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        return Error{Error::Io, 0, QStringLiteral("cannot move the new data set into place: %1").arg(path)};
    }
    return {};
}

} // namespace db
