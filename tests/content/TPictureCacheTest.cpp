/*
 * Checks that a cached picture is found under its path in other letter case and with other
 * slashes, and that a byte bound pushes out the oldest pictures while refusing one too large for
 * it.
 */
#include <gtest/gtest.h>

#include <QPixmap>

#include "TCodePage.h"
#include "TPictureCache.h"

using namespace discbook;

namespace {

QPixmap picture(int side)
{
    QPixmap p(side, side);
    p.fill(Qt::red);
    return p;
}

}  // namespace

TEST(TPictureCache, KeysFollowTheContainerComparison)
{
    TPictureCache cache;
    cache.insert(TCodePage::fromUnicode(QString::fromUtf8("d:/run/Рис/a.png")), picture(4));
    EXPECT_FALSE(cache.find(TCodePage::fromUnicode(QString::fromUtf8("D:\\RUN\\рИС\\A.PNG"))).isNull());
    EXPECT_TRUE(cache.find("D:\\RUN\\b.png").isNull());
    EXPECT_EQ(cache.hits(), 1);
    EXPECT_EQ(cache.misses(), 1);
}

TEST(TPictureCache, StaysWithinItsBound)
{
    // At 32 bits a pixel this is 32 * 32 * 32 / 8 = 4096 bytes, so the bound holds exactly three.
    // The depth comes from the pixmap because it follows the platform.
    const qint64 one = picture(32).width() * 32 * picture(32).depth() / 8;
    TPictureCache cache(3 * one);
    for (int i = 0; i < 5; ++i)
        cache.insert(QByteArray("D:\\p") + QByteArray::number(i), picture(32));
    EXPECT_LE(cache.usedBytes(), 3 * one);
    EXPECT_EQ(cache.count(), 3);
    EXPECT_FALSE(cache.find("D:\\p4").isNull());  // the newest stay
    EXPECT_TRUE(cache.find("D:\\p0").isNull());
    cache.insert("D:\\huge", picture(200));       // larger than the bound: not kept
    EXPECT_TRUE(cache.find("D:\\huge").isNull());
    EXPECT_FALSE(cache.find("D:\\p4").isNull());
}
