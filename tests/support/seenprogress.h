#pragma once

// What a watcher of a long operation saw: the captions shown, every share set, and how often it was
// hidden. expectWhole() checks that the operation reported as a progress bar needs it: one caption,
// shares that never go back, ending at 100 %, hidden once.

#include "data/progress.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace dv::test {

struct SeenProgress {
    QStringList captions;
    QList<int> percents;
    int hidden = 0;

    Progress hooks()
    {
        Progress p;
        p.show = [this](const QString& c) { captions.append(c); };
        p.set = [this](int v) { percents.append(v); };
        p.hide = [this] { ++hidden; };
        return p;
    }

    void expectWhole(const QString& caption) const
    {
        EXPECT_EQ(captions, QStringList{caption});
        ASSERT_FALSE(percents.isEmpty());
        EXPECT_EQ(percents.first(), 0);
        EXPECT_EQ(percents.last(), 100);
        for (qsizetype i = 1; i < percents.size(); ++i)
            EXPECT_LE(percents[i - 1], percents[i]) << "the bar went back at step " << i;
        EXPECT_EQ(hidden, 1);
    }
};

} // namespace dv::test
