#pragma once

#include "clicommand.h"
#include "messages.h"
#include "summarylist.h"

namespace dv::cli {

// Messages of an operation go to stderr; questions are answered Yes.
class ErrMessages : public Messages
{
public:
    explicit ErrMessages(QTextStream& err) : m_err(err) {}
    void inform(const QString& text) override { m_err << text << "\n"; }
    void error(const QString& text) override { m_err << text << "\n"; }
    bool askYesNo(const QString& text) override { return inform(text), true; }
    bool askOkCancel(const QString& text) override { return inform(text), true; }

private:
    QTextStream& m_err;
};

// A summary list as its grid shows it after the pricing: every position whose values cannot be
// computed is reported ("Artikl vee postoji!") and removed, then "BSNR;Darab;ar;ar2;ear;ear2;gew" and
// one line per position in key order.
void printPricedList(Context& ctx, SummaryList list);

} // namespace dv::cli
