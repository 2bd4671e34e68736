#pragma once

#include "data/spreadsheet/xlsformat.h"
#include "data/spreadsheet/xlsrange.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace dv {

class BiffBuffer;
class XlsReader;

// Builds an Excel 97-2003 workbook (BIFF8 in a compound file) in memory and saves it whole.
// Rows are 0..65535 and columns 0..255; a value outside, a bad sheet or range name or a text
// longer than 32767 characters raises XlsError at the call. Formats are registered once with
// addFormat() and referred to by the returned number (0 is the plain default look).
class XlsWriter {
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767;

    XlsWriter();

    int addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int sheet) const;
    int sheetIndex(const QString& name) const; // compared without case; -1 when missing

    int addFormat(const XlsFormat& format);
    const XlsFormat& format(int id) const;

    void setText(int sheet, int row, int column, const QString& text, int format = 0);
    void setNumber(int sheet, int row, int column, double value, int format = 0);
    void setBoolean(int sheet, int row, int column, bool value, int format = 0);
    // Text, numbers, bool, QDate, QDateTime, QTime; a null or invalid value leaves the cell empty
    // (written as a formatted blank when `format` is not 0). Dates and times without a number
    // format of their own get "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
    void setValue(int sheet, int row, int column, const QVariant& value, int format = 0);
    void setBlank(int sheet, int row, int column, int format);
    // A SUM formula over `range` of the same sheet. Its result is computed when the workbook is
    // written, so cells set later count, and stored with it for programs that do not recalculate.
    void setSum(int sheet, int row, int column, const XlsRange& range, int format = 0);
    // Changes only the look of a cell, keeping its value (an empty cell becomes a formatted blank).
    void setFormat(int sheet, int row, int column, int format);

    void setColumnWidth(int sheet, int column, double characters);
    // The width is computed from the column's contents when the workbook is written.
    void fitColumnWidth(int sheet, int column);
    void setRowHeight(int sheet, int row, double points);

    void addDefinedName(const QString& name, int sheet, const XlsRange& range);

    // Appends the sheets of a workbook read earlier, with their values and its range names, so
    // that a sheet can be added to an existing file by rewriting it. Formula cells keep their
    // results as plain values; the look of the cells is not kept (dates keep a date format).
    // Throws XlsError, changing nothing, when a sheet or name clashes with one already here.
    void appendWorkbook(const XlsReader& reader);

    // The Workbook stream alone, and the complete file.
    QByteArray workbookStream() const;
    QByteArray toFile() const;
    // Writes the file whole or not at all (an existing file is replaced only on success).
    void save(const QString& path) const;

private:
    enum class Kind : quint8 { None, Blank, Number, Text, Boolean, Sum };
    struct Cell {
        Kind kind = Kind::None;
        quint16 format = 0;
        qint32 ref = 0; // SST index for text, index into Sheet::sums for a formula
        double number = 0;
    };
    struct Sheet {
        QString name;
        std::vector<std::vector<Cell>> rows;
        std::vector<XlsRange> sums;
        QHash<int, double> widths; // column -> characters
        QList<int> fitted;
        QHash<int, int> heights;   // row -> twips
    };
    struct Name {
        QString name;
        int sheet;
        XlsRange range;
    };

    Cell& cellAt(int sheet, int row, int column);
    void checkCell(int sheet, int row, int column) const;
    int formatWithNumberFormat(int format, const QString& numberFormat);
    double sumOf(const Sheet& sheet, const XlsRange& range, int depth) const;
    // Widths already measured while one sheet is written: by shared-string index (negative: not yet),
    // and by number and format (a price list repeats its values).
    // How a number format shows a number: as General, as its own pattern (dates and times), or with a
    // fixed count of decimals (after a point or not), its digits grouped or not.
    struct NumberShape {
        enum Kind { General, Pattern, Fixed } kind = General;
        int decimals = 0;
        bool point = false;
        bool grouped = false;
        // Worked out once per format for numberUnits(): half of the last decimal's unit, and the width
        // by sign (positive, negative) and count of integer digits (1..16).
        double half = 0.5;
        double units[2][17] = {};
    };
    static NumberShape shapeOf(const QString& numberFormat);
    static void fillUnits(NumberShape& shape);
    struct WidthCache {
        std::vector<double> strings;
        QHash<QPair<quint64, int>, double> numbers;
        std::vector<std::optional<NumberShape>> shapes; // by format
    };
    const NumberShape& shapeFor(int format, WidthCache& cache) const;
    // The width of a number as displayText() shows it, in textUnits(), when it can be counted without
    // writing the text out.
    static bool numberUnits(double v, const NumberShape& shape, double& units);
    // The fitted columns' widths (characters) by column, measured in one pass over the rows.
    std::vector<double> fittedWidths(const Sheet& sheet, WidthCache& cache) const;
    QString displayText(const Cell& cell, const Sheet& sheet, WidthCache& cache) const;
    // Appends the sheet's substream to `out`, the Workbook stream written so far.
    void buildSheet(const Sheet& sheet, int index, BiffBuffer& out) const;
    // The index of `text` in the shared strings, added when new.
    int internString(QStringView text);
    QStringView sharedString(int index) const
    {
        const SharedString& s = m_strings[size_t(index)];
        return QStringView(m_stringChars.data() + s.at, qsizetype(s.length));
    }

    std::vector<Sheet> m_sheets;
    QList<XlsFormat> m_formats;
    // The shared strings: their characters one after another (read in order when the workbook is
    // written, and compact for the look-ups), and where each one lies.
    struct SharedString {
        quint32 at;
        quint32 length;
        quint32 hash;
    };
    std::vector<char16_t> m_stringChars;
    std::vector<SharedString> m_strings;
    // Their own hash table: open addressing, a power of two slots holding an index into m_strings or -1
    // with that string's hash, at most half of them used.
    struct StringSlot {
        qint32 index;
        quint32 hash;
    };
    std::vector<StringSlot> m_stringSlots;
    quint32 m_stringRefs = 0;
    QList<Name> m_names;
};

} // namespace dv
