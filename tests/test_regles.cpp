#include <QtTest>
class TestRegles : public QObject { Q_OBJECT };
QTEST_APPLESS_MAIN(TestRegles)
#include "test_regles.moc"
