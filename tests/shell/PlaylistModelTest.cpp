#include "shell/PlaylistModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

PlaylistRow Row(const std::string& name)
{
    PlaylistRow row;
    row.title = name;
    row.fileName = name + ".wav";
    row.path = "/music/" + name + ".wav";
    return row;
}

std::string Order(const PlaylistModel& model)
{
    std::string order;
    for (const PlaylistRow& row : model.Rows())
        order += row.title;
    return order;
}

// Every change goes out through the model's signals as Qt's views (and any other watcher of the
// model) expect them: Qt's own tester checks each one.
TEST(PlaylistModelTest, ChangesKeepTheModelConsistentForItsWatchers)
{
    PlaylistModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.Append({Row("a"), Row("b"), Row("c"), Row("d")}), 0);
    struct Case {
        int from, to;
        int landed;
        const char* order;
    };
    const Case moves[]
        = {{0, 2, 2, "bcad"}, {3, 0, 0, "dbca"}, {1, 9, 3, "dcab"}, {2, 2, 2, "dcab"}, {7, 0, -1, "dcab"}};
    for (const Case& c : moves) {
        EXPECT_EQ(model.Move(c.from, c.to), c.landed) << c.from << " to " << c.to;
        EXPECT_EQ(Order(model), c.order) << c.from << " to " << c.to;
    }
    // Ids stay with their rows through the moves.
    const std::uint64_t id = model.Row(0)->id;
    model.Move(0, 3);
    EXPECT_EQ(model.RowOfId(id), 3);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A title is one line; the length is shown once known.
    EXPECT_TRUE(model.SetTitle(0, "two\nlines"));
    EXPECT_EQ(model.Title(0), "two lines");
    EXPECT_TRUE(model.SetLength(0, 75'000));
    EXPECT_EQ(model.LengthText(0), "01:15");
    EXPECT_EQ(model.data(model.index(0, PlaylistModel::kLengthColumn), Qt::DisplayRole).toString(),
        QStringLiteral("01:15"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(model.SetTitle(4, "none"));
    EXPECT_EQ(model.Path(-1), "");

    EXPECT_TRUE(model.Remove(1));
    EXPECT_FALSE(model.Remove(3));
    model.Clear();
    EXPECT_EQ(model.Count(), 0);
}

} // namespace
