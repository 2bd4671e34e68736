/*
 * Keeps a summary grid's column layout in a UTF-8 text file, one line per column, and supplies the
 * designed default columns. Loading is all or nothing: one bad line discards the whole file.
 */
#include "summary/gridlayout.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace dv {

QList<GridColumn> GridLayout::designed()
{
    return {{QStringLiteral("szerb"), 220, QStringLiteral("Naziv")},
            {QStringLiteral("BSNR2"), 100, QStringLiteral("BSNR2")},
            {QStringLiteral("BSNR"), 100, QStringLiteral("BSNR")},
            {QStringLiteral("pe"), 40, QStringLiteral("PE")},
            {QStringLiteral("Darab"), 60, QStringLiteral("Komad")},
            {QStringLiteral("ar"), 80, QStringLiteral("Cena")}};
}

QList<GridColumn> GridLayout::load(const QString& path, const QList<GridColumn>& known)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QList<GridColumn> out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty()) continue;
        const QStringList parts = line.split(QLatin1Char(';'));
        if (parts.size() < 3) return {};
        bool ok = false;
        // The title is everything after the second semicolon, so a title with semicolons survives.
        // For example, "ar;80;A;B" gives the title "A;B".
        GridColumn c{parts[0].trimmed(), parts[1].toInt(&ok), parts.mid(2).join(QLatin1Char(';'))};
        const bool isKnown = std::any_of(known.begin(), known.end(), [&](const GridColumn& k) {
            return k.field.compare(c.field, Qt::CaseInsensitive) == 0;
        });
        // Any line with a width that is not a number, a width outside 0 to 5000, or a field not in
        // known (compared case-insensitively) makes the whole load return empty.
        if (!ok || c.width < 0 || c.width > 5000 || !isKnown) return {};
        out.append(c);
    }
    return out;
}

bool GridLayout::save(const QString& path, const QList<GridColumn>& columns)
{
    // QSaveFile replaces the target only on commit, so a failed save leaves the previous layout
    // file intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const GridColumn& c : columns)
        out << c.field << ';' << c.width << ';' << c.title << '\n';
    out.flush();
    return f.commit();
}

} // namespace dv
