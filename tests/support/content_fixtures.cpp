#include "content_fixtures.h"

namespace vedalin::testing {

TestContent makeContent(const QString& questions, const QString& options, int stored_questions,
                        const QStringList& keys) {
    TestContent c;
    c.setList(Family::List_awtori, 0,
              {QStringLiteral("Заглавие "), QStringLiteral("Предмет"), QStringLiteral("Автор"),
               QStringLiteral("abc"), questions, options});
    c.setList(Family::List_awtori, 1, {QString(), QStringLiteral("инструкция")});
    QStringList key_list{QStringLiteral("0 ключ")};
    QStringList weight_list{QStringLiteral("0 тежест")};
    QStringList flags{QStringLiteral("0")};
    for (int q = 1; q <= stored_questions; ++q) {
        c.setList(Family::Text_wyp, q, {QString(), QStringLiteral("Въпрос %1").arg(q)});
        QStringList items{QString()};
        for (int k = 1; k <= 6; ++k) {
            items << QStringLiteral("Отговор %1.%2").arg(q).arg(k);
        }
        c.setList(Family::Distrak, q, items);
        c.setList(Family::Text_Opis, q, {QString(), QStringLiteral("Обяснение %1").arg(q)});
        key_list << keys[(q - 1) % keys.size()];
        weight_list << QStringLiteral("1");
        flags << QStringLiteral("0");
    }
    c.setList(Family::Otgowori, AnswerKeyList, key_list);
    c.setList(Family::Otgowori, WeightList, weight_list);
    c.setFlags(PictureSet::Test_GraW, flags);
    c.setFlags(PictureSet::Test_GraO, flags);
    return c;
}

} // namespace vedalin::testing
