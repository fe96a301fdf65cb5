#include "core/GbText.h"

#include <gtest/gtest.h>

// Bytes that do not decode cleanly read as the replacement character; an unchanged edit must not rewrite
// them.
TEST(RenameGbText, AnEditThatLeavesTheTextAsItReadKeepsTheBytes) {
    QByteArray bytes("\x81 broken", 8);
    EXPECT_FALSE(renameGbText(bytes, fromGb(bytes)));
    EXPECT_EQ(bytes, QByteArray("\x81 broken", 8));
}

TEST(RenameGbText, AChangedTextTakesItsGbBytes) {
    QByteArray bytes("\x81 broken", 8);
    EXPECT_TRUE(renameGbText(bytes, QStringLiteral("新闻")));
    EXPECT_EQ(bytes, QByteArray("\xd0\xc2\xce\xc5"));
}
