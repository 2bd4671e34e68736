#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// The head of a printed summary given in the notes window: who orders, offer or order, a memo and the
// order number. Empty means the report prints these fields blank.
struct PrintHead
{
    QString customer;
    QString title; // "Ponuda" or "Porudzbina"
    QStringList memo;
    QString orderNumber;

    bool operator==(const PrintHead&) const = default;
};

} // namespace dv
