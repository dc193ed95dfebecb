/*
 * Plays one agent's field work on an exported file: it first picks existing people and a household
 * to work on, then writes new people, edits and visits through the tablet fixture. The picks are
 * ordered by code, so the same export yields the same choices.
 */
#include "TrabalhoDemo.h"

#include "base/Erro.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/TrabalhoTablet.h"

using namespace Qt::StringLiterals;

QString AcrescentaTrabalhoDemo(const QString &arquivo, const QString &login, int codProfissional)
{
    QStringList pessoas;
    // The inner block ends the reader's life before the tablet object opens the same file for
    // writing.
    QString domicilio, area, microArea;
    {
        ArquivoSqlite exportado(arquivo);
        pessoas = exportado.valores(u"select codigo from pessoas order by codigo limit 6"_s);
        domicilio = exportado.valor(u"select codigo from domicilios order by codigo limit 1"_s);
        area = exportado.valor(u"select Area from profissionais"_s);
        microArea = exportado.valor(u"select MicroArea from profissionais"_s);
    }
    // Six people are needed because the first two are edited and the other four visited. Checking
    // here rejects an unsuitable file before anything is written.
    if (pessoas.size() < 6 || domicilio.isEmpty())
        throw Erro(
            u"O arquivo %1 não tem as pessoas e domicílios de uma exportação."_s.arg(arquivo));

    const QString hoje = TrabalhoTablet::hoje();
    TrabalhoTablet tablet(arquivo);
    for (int n = 1; n <= 3; ++n) {
        // The counter keeps the three people distinct: for n = 2 the birth date is 1992/02/12.
        // With professional 10 and n = 1 the card number is 898010000000001, the sequence being
        // padded to nine digits.
        const int codigo = tablet.pessoa(
            {{u"nome"_s, u"MORADOR NOVO %1 DE %2"_s.arg(n).arg(login)},
             {u"DtNascimentoT"_s, u"199%1/0%1/1%1"_s.arg(n)},
             {u"Sexo"_s, n % 2 ? u"Feminino"_s : u"Masculino"_s},
             {u"cartaosus"_s, u"8980%1%2"_s.arg(codProfissional).arg(n, 9, 10, QChar(u'0'))},
             {u"Area"_s, area.toInt()},
             {u"MicroArea"_s, microArea.toInt()},
             {u"fone"_s, u"11 3333-000%1"_s.arg(n)},
             {u"usuario"_s, login}});
        // The new household is tied to the first person through the code just returned, so it must
        // follow that insert.
        if (n == 1)
            tablet.domicilio(codigo, {{u"Area"_s, area},
                                      {u"MicroArea"_s, microArea},
                                      {u"TipoLogradouro"_s, u"Rua"_s},
                                      {u"NomeLogradouro"_s, u"das Palmeiras"_s},
                                      {u"Numero"_s, u"100"_s},
                                      {u"NumeroMoradores"_s, u"1"_s},
                                      {u"usuario"_s, login}});
    }
    for (int n = 0; n < 2; ++n)
        tablet.alteraPessoa(pessoas.at(n).toInt(),
                            {{u"fone"_s, u"11 98888-000%1"_s.arg(n)}, {u"usuario"_s, login}});
    tablet.executa(u"update domicilios set NumeroMoradores = '5', DataLanc = '%1', usuario = '%2' "
                   "where codigo = %3"_s.arg(hoje, login, domicilio));
    // Starts at index 2 to skip the two people edited above. Visits 0 and 2 carry reasons 1 and 3;
    // the odd ones pass an empty list.
    for (int n = 0; n < 4; ++n)
        tablet.visita(pessoas.at(2 + n).toInt(),
                      {{u"CodProfissional"_s, codProfissional},
                       {u"Usuario"_s, login},
                       {u"Motivo"_s, u"Acompanhamento"_s},
                       {u"TipoConsulta"_s, u"Domiciliar"_s},
                       {u"Atendido"_s, u"Sim"_s},
                       {u"DesfechoVisita"_s, u"Visita realizada"_s}},
                      n % 2 ? QList<int>{} : QList<int>{1 + n});
    // Fixed text, so its counts have to be changed along with the loops above.
    return u"3 new people (1 heading a new household), 2 people and 1 household changed, "
           "4 new visits"_s;
}
