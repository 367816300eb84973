/*
 * Cylinder register kept in table GPgl. kFields maps each of the thirteen Field values to its
 * column and caption in enum order, and kListFields gives the order of the list's columns. Saving
 * trims and length-checks every text through trimAndCheck, then writes and turns the write result
 * into a SaveResult through written; reads return rows as texts, cell by cell, in select order.
 * dueCylinders filters the reminder lists by date in code, and the order lookups match the
 * cylinder number inside the order remark.
 */
#include "cylinders/register.h"

#include "app/lists.h"
#include "db/dates.h"
#include "db/writer.h"
#include "main/commands.h"

namespace cylinders {

namespace {

struct FieldDef {
    const char* column;
    const char* caption;
};

// Indexed by Field value in columnOf, captionOf, trimAndCheck and findCylinder, so the entries
// must stay in the Field enum's order.
const FieldDef kFields[kFieldCount] = {
    {"GP_NO", "钢瓶编号"},   {"GP_lx", "气瓶种类"},     {"GP_sccj", "生产厂家"}, {"GP_ccbh", "出厂编号"},
    {"GP_scrq", "生产日期"}, {"GP_lastjn", "最近检测"}, {"GP_djsj", "登记时间"}, {"GP_lj", "容积"},
    {"GP_nextjn", "下次检验"}, {"GP_state", "气瓶状态"}, {"GP_bhrq", "报废日期"}, {"GP_txm", "条形码"},
    {"GP_bz", "备注"},
};

// The list's thirteen columns after the running number, with their captions.
const FieldDef kListFields[] = {
    {"GP_djsj", "登记时间"}, {"GP_NO", "钢瓶编号"},   {"GP_txm", "条形码"},     {"GP_lx", "气瓶种类"},
    {"GP_lj", "容积"},       {"GP_lastjn", "最近检验"}, {"GP_nextjn", "下次检验"}, {"GP_state", "气瓶状态"},
    {"GP_bhrq", "报废日期"}, {"GP_sccj", "生产厂家"},   {"GP_ccbh", "出厂编号"},   {"GP_scrq", "生产日期"},
    {"GP_bz", "备注"},
};

QString shortDate(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// Gives the select list in kListFields order, the same order listCaptions uses after 序号, so each
// cell lands under its caption.
QString listColumns()
{
    QStringList columns;
    for (const FieldDef& f : kListFields)
        columns.append(QString::fromLatin1(f.column));
    return columns.join(QLatin1Char(','));
}

QList<QStringList> texts(const QList<db::Row>& rows)
{
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const db::Row& row : rows) {
        QStringList cells;
        for (int i = 0; i < row.size(); ++i)
            cells.append(db::textOf(row.value(i)));
        out.append(cells);
    }
    return out;
}

// Trims every text and finds the first that its column cannot hold.
std::optional<Field> trimAndCheck(const Fields& in, db::FieldValues& out)
{
    for (int i = 0; i < kFieldCount; ++i) {
        const QString text = in[i].trimmed();
        // The length is counted in Unicode code points of the trimmed text, so a character outside
        // the basic plane counts once and surrounding spaces not at all.
        if (text.toUcs4().size() > kMaxTextLength)
            return Field(i);
        out.append({columnOf(Field(i)), text});
    }
    return std::nullopt;
}

SaveResult tooLong(Field field)
{
    SaveResult result;
    result.outcome = SaveResult::TooLong;
    result.field = field;
    return result;
}

// Checks in order: a failed statement keeps its error, refused columns become a Refused error
// listing them with commas, an update that changed no row is NotFound, and anything else is Saved
// with the insert id.
SaveResult written(const db::Result<db::WriteResult>& r, bool mustChangeRow)
{
    SaveResult result;
    if (!r) {
        result.error = r.error();
        return result;
    }
    if (!r->refused.isEmpty()) {
        result.error = db::Error{db::Error::Refused, 0, r->refused.join(QLatin1Char(','))};
        return result;
    }
    if (mustChangeRow && r->rowsChanged == 0) {
        result.outcome = SaveResult::NotFound;
        return result;
    }
    result.outcome = SaveResult::Saved;
    result.id = r->insertId;
    return result;
}

} // namespace

QString columnOf(Field field)
{
    return QString::fromLatin1(kFields[field].column);
}

QString captionOf(Field field)
{
    return QString::fromUtf8(kFields[field].caption);
}

QStringList sizeItems()
{
    return {QStringLiteral("50KG"), QStringLiteral("15KG"), QStringLiteral("5KG"), QStringLiteral("2KG"),
            QStringLiteral("12KG")};
}

QStringList stateItems()
{
    return {QStringLiteral("正常"), QStringLiteral("注销"), QStringLiteral("转出"), QStringLiteral("停用"),
            QStringLiteral("报废")};
}

ProposedDates proposedDates(const QDate& today)
{
    // QDate::addYears keeps the month and day, and puts 29 February on the
    // 28th in a year without it.
    return {shortDate(today), shortDate(today), shortDate(today.addYears(15))};
}

QString tooLongMessage(Field field)
{
    // Joins the field's caption with the limit kMaxTextLength.
    return captionOf(field) + QStringLiteral("不能超过%1个字").arg(kMaxTextLength);
}

SaveResult addCylinder(db::Database& db, const Fields& fields)
{
    db::FieldValues values;
    if (const std::optional<Field> refused = trimAndCheck(fields, values))
        return tooLong(*refused);
    // With mustChangeRow false, zero rows changed is not turned into NotFound.
    return written(db::insertRow(db, QStringLiteral("GPgl"), values), false);
}

SaveResult updateCylinder(db::Database& db, qint64 id, const Fields& fields)
{
    db::FieldValues values;
    if (const std::optional<Field> refused = trimAndCheck(fields, values))
        return tooLong(*refused);
    SaveResult result = written(db::updateRows(db, QStringLiteral("GPgl"), values, QStringLiteral("GP_ID = ?"), {id}),
                                true);
    // The key updated replaces the write result's insert id.
    if (result.outcome == SaveResult::Saved)
        result.id = id;
    return result;
}

db::Result<std::optional<Cylinder>> findCylinder(db::Database& db, const QString& number)
{
    QStringList columns{QStringLiteral("GP_ID")};
    for (const FieldDef& f : kFields)
        columns.append(QString::fromLatin1(f.column));
    // With several cylinders under one number, the one with the lowest GP_ID is returned.
    const auto row = db.queryOne(QStringLiteral("select ") + columns.join(QLatin1Char(','))
                                     + QStringLiteral(" from GPgl where GP_NO = ? order by GP_ID limit 1"),
                                 {number});
    // Three outcomes: the query error, no row as an empty optional, or the cylinder with GP_ID and
    // all thirteen texts.
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<Cylinder>();
    Cylinder cylinder;
    cylinder.id = (*row)->toInt(u"GP_ID");
    for (int i = 0; i < kFieldCount; ++i)
        cylinder.fields[i] = (*row)->text(QString::fromLatin1(kFields[i].column));
    return std::optional<Cylinder>(cylinder);
}

QStringList listCaptions()
{
    QStringList captions{QStringLiteral("序号")};
    for (const FieldDef& f : kListFields)
        captions.append(QString::fromUtf8(f.caption));
    return captions;
}

db::Result<QList<QStringList>> listCylinders(db::Database& db, const QString& number, const QString& state)
{
    QStringList tests;
    QVariantList params;
    // Each filter applies only when its text is not blank after trimming; two filters are joined
    // with and.
    if (!number.trimmed().isEmpty()) {
        tests.append(QStringLiteral("GP_NO like ? escape '\\'"));
        // The pattern comes from mainwin::containsPattern and the like uses backslash as its
        // escape character.
        params.append(mainwin::containsPattern(number));
    }
    if (!state.trimmed().isEmpty()) {
        tests.append(QStringLiteral("GP_state like ? escape '\\'"));
        params.append(mainwin::containsPattern(state));
    }
    QString sql = QStringLiteral("select ") + listColumns() + QStringLiteral(" from GPgl");
    if (!tests.isEmpty())
        sql += QStringLiteral(" where ") + tests.join(QStringLiteral(" and "));
    // Newest registrations first, by GP_ID.
    sql += QStringLiteral(" order by GP_ID desc");
    const auto rows = db.query(sql, params);
    if (!rows)
        return rows.error();
    return texts(*rows);
}

db::Result<QList<QStringList>> dueCylinders(db::Database& db, Reminder kind, const QDate& today)
{
    const bool inspection = kind == Reminder::Inspection;
    const QString dateColumn = inspection ? QStringLiteral("GP_nextjn") : QStringLiteral("GP_bhrq");
    // The scrap list keeps the register's own order; the inspection list
    // shows the newest first.
    const auto rows = db.query(QStringLiteral("select ") + listColumns() + QLatin1Char(',') + dateColumn
                               + QStringLiteral(" as due from GPgl where ") + dateColumn
                               + QStringLiteral(" is not null and ") + dateColumn + QStringLiteral(" <> '' order by ")
                               + (inspection ? QStringLiteral("GP_ID desc") : QStringLiteral("GP_ID")));
    if (!rows)
        return rows.error();
    QList<QStringList> due;
    for (const db::Row& row : *rows) {
        const std::optional<QDateTime> date = db::parseDateTime(row.text(u"due"));
        // A date that db::parseDateTime cannot read leaves the cylinder off the list.
        if (!date)
            continue;
        // Inspection keeps a cylinder once today reaches its next inspection date, scrap only once
        // the scrap date has passed: with a due date of today, the cylinder is on the inspection
        // list but not yet on the scrap list.
        if (inspection ? today < date->date() : today <= date->date())
            continue;
        QStringList cells;
        // i + 1 < size drops the trailing due column, leaving the thirteen list texts.
        for (int i = 0; i + 1 < row.size(); ++i)
            cells.append(db::textOf(row.value(i)));
        due.append(cells);
    }
    return due;
}

Select ordersNamingSelect(const QString& number)
{
    // A customer number held by two cards would repeat the order in the
    // join; the grid wants each order once.
    return {app::orderSelectHead()
                + QStringLiteral(" where a.description like ? escape '\\' group by a.Sal_ID order by a.Sal_DATE desc"),
            {mainwin::containsPattern(number.trimmed())}};
}

QStringList orderListCaptions()
{
    return {QStringLiteral("序号"),     QStringLiteral("订单编号"), QStringLiteral("客户编号"), QStringLiteral("客户名称"),
            QStringLiteral("客户电话"), QStringLiteral("配送员"),   QStringLiteral("金额"),     QStringLiteral("收款金额"),
            QStringLiteral("回瓶"),     QStringLiteral("总数量"),   QStringLiteral("操作人"),   QStringLiteral("钢瓶号")};
}

// Eleven columns, which with the window's running number match the twelve order captions.
db::Result<QList<QStringList>> ordersNaming(db::Database& db, const QString& number)
{
    const auto rows = db.query(
        QStringLiteral("select a.Sal_NO,b.KH_NO,b.KH_KH,b.KH_DH,a.Sal_ywy,a.totlemoney,a.receivemoney,a.HT,"
                       "a.TotalNum,a.operater,a.description from Sales a inner join Company b on b.KH_NO=a.KH_NO "
                       "where a.description like ? escape '\\' order by a.Sal_DATE desc"),
        {mainwin::containsPattern(number.trimmed())});
    if (!rows)
        return rows.error();
    return texts(*rows);
}

} // namespace cylinders
