/*
 * Moves suppliers between SupplierFields and the GYS table through the db layer. Every text column
 * is written trimmed. On insert the figures go through figureFields, which leaves out any text
 * platform::parseNumber rejects; on update they go as typed. Reading back turns a null figure into
 * "0" and a double into numText's form, matching the boxes' own start text. readSupplierTotals
 * sums the four figure columns over all rows, with counts rounded to whole numbers and money held
 * as whole ten-thousandths.
 */
#include "goods/suppliers.h"

#include "db/writer.h"
#include "platform/numtext.h"

#include <cmath>

namespace goods {

namespace {

QString moneyText(qint64 tenThousandths)
{
    // Turns ten-thousandths back into an amount: 1234500 is shown as numText(123.45).
    return platform::numText(double(tenThousandths) / 10000.0);
}

// A stored figure as its box shows it; no value reads as the box's "0".
QString figureText(const db::Row& row, QStringView column)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return QStringLiteral("0");
    // Doubles take numText's form, as the totals' money does; any other type keeps its own text.
    if (v.typeId() == QMetaType::Double)
        return platform::numText(v.toDouble());
    return v.toString();
}

db::FieldValues textFields(const SupplierFields& f)
{
    return {
        {QStringLiteral("GYS_BH"), f.number.trimmed()},        {QStringLiteral("GYS_MC"), f.name.trimmed()},
        {QStringLiteral("GYS_DH"), f.phone.trimmed()},         {QStringLiteral("GYS_CZ"), f.fax.trimmed()},
        {QStringLiteral("GYS_FKFS"), f.paymentMethod.trimmed()}, {QStringLiteral("GYS_DZ"), f.address.trimmed()},
        {QStringLiteral("GYS_BZ"), f.business.trimmed()},
    };
}

db::FieldValues figureFields(const SupplierFields& f)
{
    const QPair<const char*, QString> figures[] = {
        {"GYS_QT", f.owedCylinders}, {"GYS_WFJE", f.unpaid}, {"GYS_ZJE", f.purchases}, {"GYS_ZSL", f.quantity}};
    db::FieldValues out;
    // A figure that is no number is not written at all.
    for (const auto& [column, text] : figures) {
        // Only whether the parse result tests true counts; the trimmed text, not a parsed value,
        // is stored.
        if (platform::parseNumber(text))
            out.append({QString::fromLatin1(column), text.trimmed()});
    }
    return out;
}

} // namespace

QString supplierListSelect()
{
    return QStringLiteral("SELECT GYS_ID, GYS_MC AS \"供应商\", GYS_DH AS \"电话\", GYS_FKFS AS \"付款方式\", "
                          "GYS_QT AS \"欠瓶\", GYS_WFJE AS \"未付金额\", GYS_ZJE AS \"累计进货\", GYS_ZSL AS \"总数量\", "
                          "GYS_DZ AS \"地址\", GYS_BZ AS \"经营范围\" FROM GYS ORDER BY GYS_ID");
}

QString SupplierTotals::owedCylindersText() const
{
    return QString::number(owedCylinders);
}

QString SupplierTotals::unpaidText() const
{
    return moneyText(unpaidTenThousandths);
}

QString SupplierTotals::purchasesText() const
{
    return moneyText(purchasesTenThousandths);
}

QString SupplierTotals::quantityText() const
{
    return QString::number(quantity);
}

db::Result<SupplierTotals> readSupplierTotals(db::Database& conn)
{
    db::Result<QList<db::Row>> rows = conn.query(QStringLiteral("SELECT GYS_QT, GYS_WFJE, GYS_ZJE, GYS_ZSL FROM GYS"));
    if (!rows)
        return rows.error();
    // Counts are rounded by platform::roundHalfEven to no places before llround makes them
    // integers.
    auto whole = [](const QVariant& v) { return qint64(std::llround(platform::roundHalfEven(v.toDouble(), 0))); };
    // Money is scaled and rounded to the nearest ten-thousandth: 12.34567 gives 123456.7, which is
    // summed as 123457.
    auto money = [](const QVariant& v) { return qint64(std::llround(v.toDouble() * 10000.0)); };
    SupplierTotals totals;
    for (const db::Row& row : *rows) {
        if (const QVariant v = row.value(u"GYS_QT"); !v.isNull())
            totals.owedCylinders += whole(v);
        if (const QVariant v = row.value(u"GYS_WFJE"); !v.isNull())
            totals.unpaidTenThousandths += money(v);
        if (const QVariant v = row.value(u"GYS_ZJE"); !v.isNull())
            totals.purchasesTenThousandths += money(v);
        if (const QVariant v = row.value(u"GYS_ZSL"); !v.isNull())
            totals.quantity += whole(v);
    }
    return totals;
}

db::Result<QStringList> supplierNames(db::Database& conn)
{
    db::Result<QList<db::Row>> rows = conn.query(QStringLiteral("SELECT GYS_MC FROM GYS ORDER BY GYS_ID"));
    if (!rows)
        return rows.error();
    QStringList names;
    // Names are added as read, so duplicate or empty names stay in the list in key order.
    for (const db::Row& row : *rows)
        names.append(row.text(u"GYS_MC"));
    return names;
}

SupplierResult addSupplier(db::Database& conn, const SupplierFields& fields)
{
    SupplierResult result;
    // A name that is empty or only spaces is refused before any write, and id stays 0.
    if (fields.name.trimmed().isEmpty()) {
        result.outcome = SupplierOutcome::EmptyName;
        return result;
    }
    db::Result<db::WriteResult> written =
        db::insertRow(conn, QStringLiteral("GYS"), textFields(fields) + figureFields(fields));
    if (!written) {
        result.error = written.error();
        return result;
    }
    result.outcome = SupplierOutcome::Done;
    result.id = written->insertId;
    return result;
}

db::Result<std::optional<SupplierFields>> readSupplier(db::Database& conn, qint64 id)
{
    db::Result<std::optional<db::Row>> found = conn.queryOne(QStringLiteral("SELECT * FROM GYS WHERE GYS_ID = ?"), {id});
    if (!found)
        return found.error();
    // No row is a success holding no value, kept apart from a query error.
    if (!found->has_value())
        return std::optional<SupplierFields>();
    const db::Row& row = **found;
    SupplierFields f;
    f.number = row.text(u"GYS_BH");
    f.name = row.text(u"GYS_MC");
    f.phone = row.text(u"GYS_DH");
    f.fax = row.text(u"GYS_CZ");
    f.paymentMethod = row.text(u"GYS_FKFS");
    f.address = row.text(u"GYS_DZ");
    f.business = row.text(u"GYS_BZ");
    f.owedCylinders = figureText(row, u"GYS_QT");
    f.unpaid = figureText(row, u"GYS_WFJE");
    f.purchases = figureText(row, u"GYS_ZJE");
    f.quantity = figureText(row, u"GYS_ZSL");
    return std::optional<SupplierFields>(f);
}

SupplierResult saveSupplier(db::Database& conn, qint64 id, const SupplierFields& fields)
{
    SupplierResult result;
    // id is set before any check, so every outcome carries the key it was about.
    result.id = id;
    if (fields.name.trimmed().isEmpty()) {
        result.outcome = SupplierOutcome::EmptyName;
        return result;
    }
    // The figures go as typed: one the column cannot hold is left out by
    // the writer and keeps its stored value.
    const db::FieldValues figures = {
        {QStringLiteral("GYS_QT"), fields.owedCylinders},
        {QStringLiteral("GYS_WFJE"), fields.unpaid},
        {QStringLiteral("GYS_ZJE"), fields.purchases},
        {QStringLiteral("GYS_ZSL"), fields.quantity},
    };
    db::Result<db::WriteResult> written =
        db::updateRows(conn, QStringLiteral("GYS"), textFields(fields) + figures, QStringLiteral("GYS_ID = ?"), {id});
    if (!written) {
        result.error = written.error();
        return result;
    }
    // An update that touched no row is read as the supplier having gone.
    result.outcome = written->rowsChanged > 0 ? SupplierOutcome::Done : SupplierOutcome::NotFound;
    return result;
}

SupplierOutcome deleteSupplier(db::Database& conn, qint64 id)
{
    // A failed query gives only Failed, with no error detail, unlike add and save.
    db::Result<int> deleted = conn.exec(QStringLiteral("DELETE FROM GYS WHERE GYS_ID = ?"), {id});
    if (!deleted)
        return SupplierOutcome::Failed;
    return *deleted > 0 ? SupplierOutcome::Done : SupplierOutcome::NotFound;
}

} // namespace goods
