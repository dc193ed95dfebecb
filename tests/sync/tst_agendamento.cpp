/*
 * Drives the schedule of the batch run with a clock supplied by the test, so minutes and days pass
 * without waiting. HorarioAgendado turns a box's text into a time, HoraDeSincronizar answers for
 * one moment whether a run is due, and AgendaLote receives a series of ticks and calls back to
 * start a run. The callback's answer matters: false means the run could not start, and the time is
 * then kept for a later tick of the same day.
 */
#include "context/OperacaoEmAndamento.h"
#include "sync/Agendamento.h"
#include "sync/SincronizacaoLote.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Dia(2024, 3, 5);

Relogio fixo(const QTime &hora)
{
    return [hora] { return QDateTime(Dia, hora); };
}

} // namespace

// The schedule: which box texts are run times, and when a 30-second tick starts the batch run,
// with a clock of the test's own.
class TstAgendamento : public QObject
{
    Q_OBJECT

private slots:
    void horarioAgendado_data();
    void horarioAgendado();
    void horaDeSincronizar_data();
    void horaDeSincronizar();
    void repeticaoNoMinuto_data();
    void repeticaoNoMinuto();
    void horarioPerdidoPorOutraOperacao_data();
    void horarioPerdidoPorOutraOperacao();
};

void TstAgendamento::horarioAgendado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QTime>("horario");
    QTest::newRow("08:00") << u"08:00"_s << QTime(8, 0);
    // Midnight is a valid time and must stay distinct from QTime(), the invalid value expected for
    // a refused text.
    QTest::newRow("00:00") << u"00:00"_s << QTime(0, 0);
    QTest::newRow("23:59") << u"23:59"_s << QTime(23, 59);
    QTest::newRow("vazio") << u"  :  "_s << QTime();
    QTest::newRow("texto vazio") << QString() << QTime();
    QTest::newRow("99:99") << u"99:99"_s << QTime();
    QTest::newRow("24:00") << u"24:00"_s << QTime();
    QTest::newRow("08:60") << u"08:60"_s << QTime();
    QTest::newRow("minutos pela metade") << u"08: 5"_s << QTime();
    QTest::newRow("hora pela metade") << u" 8:00"_s << QTime();
    QTest::newRow("sem minutos") << u"08:  "_s << QTime();
    QTest::newRow("sem os dois pontos") << u"08.00"_s << QTime();
    QTest::newRow("curto") << u"8:00"_s << QTime();
    QTest::newRow("outros algarismos") << u"٠٨:٠٠"_s << QTime();
}

void TstAgendamento::horarioAgendado()
{
    QFETCH(QString, texto);
    QFETCH(QTime, horario);
    QCOMPARE(HorarioAgendado(texto), horario);
}

void TstAgendamento::horaDeSincronizar_data()
{
    QTest::addColumn<QStringList>("horarios");
    QTest::addColumn<QTime>("agora");
    QTest::addColumn<bool>("emAndamento");
    QTest::addColumn<bool>("inicia");

    const QStringList oito{u"08:00"_s, u"  :  "_s, u"  :  "_s};
    QTest::newRow("primeiro tique das 08:00") << oito << QTime(8, 0, 2) << false << true;
    QTest::newRow("fim do minuto") << oito << QTime(8, 0, 59) << false << true;
    QTest::newRow("um minuto antes") << oito << QTime(7, 59, 59) << false << false;
    QTest::newRow("minuto seguinte") << oito << QTime(8, 1, 0) << false << false;
    // Two boxes are empty; were their invalid time taken as 00:00, each midnight would start a
    // run.
    QTest::newRow("caixas vazias à meia-noite") << oito << QTime(0, 0, 10) << false << false;
    QTest::newRow("operação em andamento") << oito << QTime(8, 0, 2) << true << false;
    QTest::newRow("terceira caixa")
        << QStringList{u"08:00"_s, u"12:00"_s, u"18:30"_s} << QTime(18, 30, 40) << false << true;
    QTest::newRow("caixas inválidas não atrapalham")
        << QStringList{u"99:99"_s, u"12: 3"_s, u"12:30"_s} << QTime(12, 30, 0) << false << true;
    QTest::newRow("caixas inválidas nunca disparam")
        << QStringList{u"99:99"_s, u"12: 3"_s, u" 0:00"_s} << QTime(0, 0, 0) << false << false;
}

void TstAgendamento::horaDeSincronizar()
{
    QFETCH(QStringList, horarios);
    QFETCH(QTime, agora);
    QFETCH(bool, emAndamento);
    QFETCH(bool, inicia);
    QCOMPARE(HoraDeSincronizar(horarios, emAndamento, fixo(agora)), inicia);
}

void TstAgendamento::repeticaoNoMinuto_data()
{
    QTest::addColumn<int>("duracao");
    QTest::addColumn<QList<QTime>>("inicios");
    // The run of 08:00:05 is over at 08:00:15, so the tick at 08:00:35 finds the mark free in the
    // same minute and starts a second one.
    QTest::newRow("10 segundos") << 10 << QList<QTime>{QTime(8, 0, 5), QTime(8, 0, 35)};
    // This run lasts until 08:01:15; the ticks at 08:00:35 and 08:01:05 come while it holds the
    // mark, and the next one is past the minute.
    QTest::newRow("70 segundos") << 70 << QList<QTime>{QTime(8, 0, 5)};
}

// The timer ticks every 30 seconds from 07:59:35; a run holds the one-operation mark for its
// length, and the window keeps answering (ticks included) while it runs.
void TstAgendamento::repeticaoNoMinuto()
{
    QFETCH(int, duracao);
    QFETCH(QList<QTime>, inicios);

    const QStringList horarios{u"08:00"_s, u"  :  "_s, u"  :  "_s};
    QDateTime agora(Dia, QTime(7, 59, 35));
    QDateTime proximoTique = agora;
    const Relogio relogio = [&] { return agora; };
    QList<QTime> iniciadas;
    int tiquesDuranteARun = 0;

    // Declared ahead of passa because the two call each other: passa fires ticks, and a started
    // run calls passa for its length. It must be filled before the first call.
    std::function<void()> tique;
    const std::function<void(int)> passa = [&](int segundos) {
        const QDateTime fim = agora.addSecs(segundos);
        while (proximoTique <= fim) {
            agora = proximoTique;
            // Moved on before the call, since the tick can start a run that re-enters passa;
            // otherwise the inner loop would fire the same tick again.
            proximoTique = proximoTique.addSecs(30);
            tique();
        }
        agora = fim;
    };
    AgendaLote agenda;
    tique = [&] {
        if (OperacaoEmAndamento::ativa())
            ++tiquesDuranteARun;
        agenda.tique(horarios, relogio, [&](const QString &linhaAtraso) {
            if (OperacaoEmAndamento::ativa())
                return false;
            // Held until the callback returns, so it covers the nested ticks fired by passa below.
            const OperacaoEmAndamento marca(DescricaoSincronizacao);
            iniciadas << agora.time();
            // Its own ticks never leave a time behind for later.
            if (!linhaAtraso.isEmpty())
                qFatal("a late start: %s", qPrintable(linhaAtraso));
            passa(duracao);
            return true;
        });
    };

    passa(5 * 60);

    QCOMPARE(iniciadas, inicios);
    // Integer division gives 10 / 30 = 0 and 70 / 30 = 2, the ticks that fell inside a run.
    QCOMPARE(tiquesDuranteARun, duracao / 30);
    QVERIFY(!OperacaoEmAndamento::ativa());
    QVERIFY(!agenda.pendente().isValid());
}

void TstAgendamento::horarioPerdidoPorOutraOperacao_data()
{
    // Each tick: the day after Dia (0, 1 ...), the time, and "ocupado" when another operation
    // holds the mark. Each run: its time and the line it writes after its start line.
    QTest::addColumn<QStringList>("horarios");
    QTest::addColumn<QStringList>("tiques");
    QTest::addColumn<QStringList>("execucoes");

    const QStringList oito{u"08:00"_s, u"  :  "_s, u"  :  "_s};
    const auto atraso = [](const char *de, const char *as) {
        return u"Processamento agendado das %1 iniciado às %2 (havia outra operação em "
               u"andamento)."_s.arg(QLatin1String(de), QLatin1String(as));
    };
    QTest::newRow("livre no minuto")
        << oito << QStringList{u"0 08:00:05"_s} << QStringList{u"08:00:05 "_s};
    // The 08:00 run stays owed until the first free tick, which reports the delay; the tick at
    // 09:40:35 shows that it is then settled and not run twice.
    QTest::newRow("livre mais tarde")
        << oito
        << QStringList{u"0 08:00:05 ocupado"_s, u"0 08:00:35 ocupado"_s, u"0 08:01:05 ocupado"_s,
                       u"0 09:40:05"_s, u"0 09:40:35"_s}
        << QStringList{u"09:40:05 "_s + atraso("08:00", "09:40")};
    // The start is still inside 08:00, so it isn't late and its line is empty, which leaves the
    // blank at the end of the expected text.
    QTest::newRow("livre ainda no minuto")
        << oito << QStringList{u"0 08:00:05 ocupado"_s, u"0 08:00:35"_s, u"0 08:01:05"_s}
        << QStringList{u"08:00:35 "_s};
    // Two times are lost but one run makes up for both, and it names the earlier one.
    QTest::newRow("o primeiro horário perdido")
        << QStringList{u"08:00"_s, u"08:10"_s, u"  :  "_s}
        << QStringList{u"0 08:00:05 ocupado"_s, u"0 08:10:05 ocupado"_s, u"0 08:15:05"_s}
        << QStringList{u"08:15:05 "_s + atraso("08:00", "08:15")};
    // 12:00 arrives with 08:00 still owed: the run counts as the one of 12:00, and no delay line
    // mentions 08:00.
    QTest::newRow("o próximo horário no lugar")
        << QStringList{u"08:00"_s, u"12:00"_s, u"  :  "_s}
        << QStringList{u"0 08:00:05 ocupado"_s, u"0 11:59:35 ocupado"_s, u"0 12:00:05"_s}
        << QStringList{u"12:00:05 "_s};
    // A time owed at the end of a day is dropped, so neither the first tick after midnight nor a
    // later one starts a run.
    QTest::newRow("ocupado até a meia-noite")
        << QStringList{u"23:50"_s, u"  :  "_s, u"  :  "_s}
        << QStringList{u"0 23:50:05 ocupado"_s, u"0 23:59:35 ocupado"_s, u"1 00:00:05"_s,
                       u"1 08:00:05"_s}
        << QStringList{};
}

void TstAgendamento::horarioPerdidoPorOutraOperacao()
{
    QFETCH(QStringList, horarios);
    QFETCH(QStringList, tiques);
    QFETCH(QStringList, execucoes);

    AgendaLote agenda;
    QStringList feitas;
    for (const QString &tique : tiques) {
        // "0 08:00:35 ocupado" splits into day, time and mark; the presence of a third part makes
        // the tick busy.
        const QStringList partes = tique.split(u' ');
        const QDateTime agora(Dia.addDays(partes.at(0).toInt()),
                              QTime::fromString(partes.at(1), u"HH:mm:ss"_s));
        const bool ocupado = partes.size() > 2;
        agenda.tique(
            horarios, [agora] { return agora; },
            [&](const QString &linhaAtraso) {
                if (ocupado)
                    return false;
                feitas << agora.time().toString(u"HH:mm:ss"_s) + u' ' + linhaAtraso;
                return true;
            });
    }
    QCOMPARE(feitas, execucoes);
}

QTEST_GUILESS_MAIN(TstAgendamento)
#include "tst_agendamento.moc"
