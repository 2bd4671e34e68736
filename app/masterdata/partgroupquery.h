#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace dv {

class Engine;

// The part-group query: a selection of parts (with a group in `csoport`) by up to three conditions.
// The statement is built only from the fixed field, operator and logic lists; every typed value goes to
// the query as a parameter, so no typed text can change the statement.
class PartGroupQuery {
public:
    // Captions of the lists, in their order; an index into them is what a condition holds.
    static const QStringList& fieldCaptions();     // 0 "Nics szűrés" = no condition
    static const QStringList& operatorCaptions();  // "Like", "=", "<>", "Not Like", "<", ">", "<=", ">="
    static const QStringList& logicCaptions();     // "-", "OR", "AND"
    // The `arlista` field shown as the example under a field box (empty for none; "WG" is the group's).
    static QString exampleField(int field);
    // The message shown when a selection cannot run.
    static QString failureText();

    struct Condition {
        int field = 0;     // index into fieldCaptions
        int op = -1;       // index into operatorCaptions, -1 when none is chosen
        QString value;
    };
    // Logic boxes: index into logicCaptions, -1 when left empty.
    struct Request {
        Condition lines[3];
        int logic[2] = {-1, -1};
    };
    struct Row {
        QString bsnr, artikel, szerb, bezeichn, nemet;
        int grupp = 0;
        int wg = 0;
    };

    // The WHERE text and its parameters; none when the request cannot run (see failureText).
    struct Statement {
        QString where; // empty: every part with a group
        QVariantList params;
    };
    static std::optional<Statement> build(const Request& request);

    explicit PartGroupQuery(Engine& engine);
    // Runs the selection; none when it cannot run.
    std::optional<QList<Row>> run(const Request& request);

    // Replaces the partial summary `reszosszesit` by the selected parts with `Darab` 1, in their order,
    // in one transaction. `progress` gets the share done in whole per cent.
    void fillPartialSummary(const QList<Row>& rows, const std::function<void(int)>& progress = {});

private:
    Engine& m_engine;
};

} // namespace dv
