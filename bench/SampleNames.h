/*
 * Each generator mixes a row index with a salt of its own into 64 bits, then lets different shifts
 * of that value choose entries from the word lists or numbers within a range. Because the salts
 * differ, a row's name, organisation, address, postal code and phone vary independently of one
 * another. Nothing is stored between calls, so rows can be made in any order. Reordering a list or
 * changing a salt or shift changes the generated data, and figures taken on older databases no
 * longer compare.
 */
#pragma once

// Realistic Chinese names, organisations, addresses and postal codes for the
// generated benchmark databases. Deterministic: the same index gives the same
// values on every run.
#include <QString>
#include <QStringList>

namespace SampleNames {

inline const QStringList& surnames()
{
    // Split once, on the first call; later calls return a reference to the same list, which lives
    // until the program ends.
    static const QStringList list =
        QStringLiteral("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 "
                       "许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 "
                       "姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 尹 "
                       "薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 覃 武 戴 莫 孔 向 汤")
            .split(QLatin1Char(' '));
    return list;
}

inline const QStringList& givenChars()
{
    static const QStringList list =
        QStringLiteral("伟 芳 娜 秀 英 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 霞 平 刚 桂 华 建 "
                       "国 文 辉 力 玲 鹏 飞 波 宁 晨 雪 欣 佳 浩 宇 轩 然 博 思 雨 子 嘉 梓 晓 东")
            .split(QLatin1Char(' '));
    return list;
}

inline const QStringList& cities()
{
    static const QStringList list =
        QStringLiteral("北京市海淀区 上海市浦东新区 广州市天河区 深圳市南山区 杭州市西湖区 "
                       "南京市鼓楼区 成都市武侯区 武汉市洪山区 西安市雁塔区 厦门市思明区 "
                       "重庆市渝中区 天津市和平区 长沙市岳麓区 郑州市金水区 济南市历下区 "
                       "沈阳市和平区 昆明市五华区 福州市鼓楼区 合肥市蜀山区 青岛市市南区")
            .split(QLatin1Char(' '));
    return list;
}

inline const QStringList& roads()
{
    static const QStringList list =
        QStringLiteral("中山路 人民路 解放路 建设路 和平路 新华路 文化路 长江路 黄河路 学院路 "
                       "科技路 青年路 光明路 胜利路 友谊路")
            .split(QLatin1Char(' '));
    return list;
}

inline const QStringList& trades()
{
    static const QStringList list =
        QStringLiteral("科技 贸易 电子 机械 建筑 文化 医药 食品 物流 教育 咨询 印刷 化工 纺织 能源")
            .split(QLatin1Char(' '));
    return list;
}

inline const QStringList& kinds()
{
    static const QStringList list =
        QStringLiteral("有限公司 股份有限公司 研究所 设计院 中学 医院 事务所 服务中心 工作室 集团")
            .split(QLatin1Char(' '));
    return list;
}

inline QString pick(const QStringList& list, quint64 n)
{
    // The remainder is taken in 64 bits before the cast to int, so the index can't be negative. An
    // empty list would divide by zero.
    return list[int(n % quint64(list.size()))];
}

inline quint64 mix(quint64 i, quint64 salt)
{
    // Unsigned arithmetic wraps on overflow, which the mixing relies on. The shifts carry high
    // bits down, so neighbouring indexes differ in the low bits too.
    quint64 x = i * 0x9E3779B97F4A7C15ull + salt;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    return x;
}

inline QString personName(int i)
{
    const quint64 m = mix(i, 1);
    // Two names in three get a second given character, so names have two or three characters.
    QString name = pick(surnames(), m) + pick(givenChars(), m >> 8);
    if ((m >> 16) % 3)
        name += pick(givenChars(), m >> 24);
    return name;
}

inline QString organisation(int i)
{
    const quint64 m = mix(i, 2);
    // The first two characters of the city entry are enough here: 北京市海淀区 gives 北京.
    return pick(cities(), m).left(2) + pick(givenChars(), m >> 8) + pick(givenChars(), m >> 16) +
           pick(trades(), m >> 24) + pick(kinds(), m >> 32);
}

inline QString address(int i)
{
    const quint64 m = mix(i, 3);
    // House numbers run from 1 to 300, buildings from 1 to 30 and rooms from 101 to 1600.
    return pick(cities(), m) + pick(roads(), m >> 8) + QString::number(1 + (m >> 16) % 300) +
           QStringLiteral("号") + QString::number(1 + (m >> 24) % 30) + QStringLiteral("栋") +
           QString::number(101 + (m >> 32) % 1500) + QStringLiteral("室");
}

inline QString postalCode(int i)
{
    const quint64 m = mix(i, 4);
    // The range 100000 to 899999 has six digits throughout.
    return QStringLiteral("%1").arg(100000 + m % 800000, 6, 10, QLatin1Char('0'));
}

inline QString phone(int i)
{
    const quint64 m = mix(i, 5);
    // Ten digits from 3000000000 to 8999999999 after the leading 1 make eleven-digit numbers.
    return QStringLiteral("1%1").arg(3000000000ull + m % 6000000000ull);
}

} // namespace SampleNames
