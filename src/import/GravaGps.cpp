/*
 * Positions where a record was saved are added to the host table gps when an equal row is not
 * found first. GravaPosicoes calls GravaGps once for the creation position and once for the change
 * position, and each call runs its own test and, if needed, its own insert.
 */
#include "import/GravaGps.h"

#include "base/Texto.h"
#include "context/DM.h"
#include "import/CamposTablet.h"
#include "import/GravacaoHost.h"
#include "import/Importacao.h"

using namespace Qt::StringLiterals;

void GravaGps(Importacao &imp, const QString &tipo, const QString &operacao, const QString &posicao,
              const QString &codProfissionalTeste, const QString &codProfissional,
              const QString &codPessoa, const QString &dataLanc)
{
    // Converted before anything else, so a bad date raises even when the position is empty.
    const QString data = DataDoTablet(dataLanc, u"DataLanc"_s);
    HostQuery &teste = imp.consulta(
        {u"select * from gps"_s, u"where codprofissional = :pcodprofissional"_s,
         u"and codpessoa = :pcodpessoa"_s, u"and data = :pdata"_s, u"and tipo = :ptipo"_s,
         u"and operacao = :poperacao"_s, u"and posicao = :pposicao"_s});
    // With an empty test code the parameter is null, and in SQL an equality with null is true for
    // no row.
    Parametro &profissional = teste.paramByName(u"pcodprofissional"_s);
    if (codProfissionalTeste.isEmpty())
        profissional.clear();
    else
        profissional.setAsString(codProfissionalTeste);
    teste.paramByName(u"pcodpessoa"_s).setAsString(codPessoa);
    teste.paramByName(u"pdata"_s).setAsDate(data);
    teste.paramByName(u"ptipo"_s).setAsString(tipo);
    teste.paramByName(u"poperacao"_s).setAsString(operacao);
    // The test looks for the text as read, before "Localização" is replaced.
    teste.paramByName(u"pposicao"_s).setAsString(posicao);
    teste.open();
    teste.fetchAll();

    if (teste.isEmpty() && !posicao.isEmpty()) {
        // From here on the replaced text is used, for the whole position and for its two parts
        // alike.
        const QString gravada = posicao == u"Localização" ? u"-- --"_s : posicao;
        Insercao q(imp, imp.dm.IBQuery1, u"insert into gps("_s);
        q.campo(u"codprofissional"_s, codProfissional, TipoCampo::Inteiro);
        q.campo(u"codpessoa"_s, codPessoa, TipoCampo::Inteiro);
        q.campo(u"data"_s, data, TipoCampo::Data);
        q.campo(u"tipo"_s, tipo, TipoCampo::Texto);
        q.campo(u"operacao"_s, operacao, TipoCampo::Texto);
        q.campo(u"posicao"_s, gravada, TipoCampo::Texto);
        q.campo(u"posicao1"_s, PalavraN(gravada, 1), TipoCampo::Texto);
        q.campo(u"posicao2"_s, PalavraN(gravada, 2), TipoCampo::Texto);
        q.executa();
    }
    // Closed whether or not a row was written, as the next call with this statement binds and
    // opens it again.
    teste.close();
}

void GravaPosicoes(Importacao &imp, const QString &tipo, const QString &gpsinsert,
                   const QString &gpsupdate, const QString &codProfissionalTeste,
                   const QString &codProfissional, const QString &codPessoa,
                   const QString &dataLanc)
{
    // The operation is part of the existence test, so equal creation and change positions still
    // give two rows, one for each operation.
    GravaGps(imp, tipo, u"Inserção"_s, gpsinsert, codProfissionalTeste, codProfissional, codPessoa,
             dataLanc);
    GravaGps(imp, tipo, u"Atualização"_s, gpsupdate, codProfissionalTeste, codProfissional,
             codPessoa, dataLanc);
}
