#pragma once

#include <QString>
#include <QStringList>

#include <deque>

namespace dv {

// The one way the system talks to the user: every message box and confirmation goes through here.
// The windows use a message-box implementation; tests script the answers and read the texts.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void inform(const QString& text) = 0;
    virtual bool askYesNo(const QString& text) = 0;    // true for Yes
    virtual bool askOkCancel(const QString& text) = 0; // true for OK
    virtual void error(const QString& text) = 0;
};

// Answers from a script, in order; every text shown is kept. An unscripted question answers `fallback`.
class ScriptedMessages : public Messages {
public:
    explicit ScriptedMessages(bool fallback = true) : m_fallback(fallback) {}
    void answer(bool yes) { m_answers.push_back(yes); }
    void inform(const QString& text) override { m_shown.append(text); }
    void error(const QString& text) override { m_shown.append(text); }
    bool askYesNo(const QString& text) override { return ask(text); }
    bool askOkCancel(const QString& text) override { return ask(text); }
    const QStringList& shown() const { return m_shown; }
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last(); }
    void clear() { m_shown.clear(); }

private:
    bool ask(const QString& text)
    {
        m_shown.append(text);
        if (m_answers.empty())
            return m_fallback;
        const bool a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    bool m_fallback;
    std::deque<bool> m_answers;
    QStringList m_shown;
};

} // namespace dv
