#include "export/ExportaVisitas.h"

#include "context/DM.h"
#include "context/IndicesHost.h"
#include "context/Painel.h"
#include "export/EstadoExportacao.h"
#include "export/InsercaoMobile.h"
#include "mobile/RegrasExportacao.h"
#include "sql/LeituraHost.h"
#include "sql/Redefine.h"

using namespace Qt::StringLiterals;

namespace {

// Positions in NomesVisita, so both must keep the same order: a field added to one goes at the
// same place in the other. CartaoSus is read just for the filter and has no column in Faa.
enum CampoVisita
{
    NumFaa,
    CodUnidade,
    CodPessoa,
    EspecieAtend,
    Data,
    Hora,
    Motivo,
    TipoConsulta,
    CodProfissional,
    Atendido,
    DesfechoVisita,
    Peso,
    Altura,
    Usuario,
    DataLanc,
    GpsInsert,
    GpsUpdate,
    CartaoSus
};

const QStringList NomesVisita = {
    u"NumFaa"_s,         u"CodUnidade"_s, u"CodPessoa"_s,    u"EspecieAtend"_s,    u"Data"_s,
    u"Hora"_s,           u"Motivo"_s,     u"TipoConsulta"_s, u"CodProfissional"_s, u"Atendido"_s,
    u"DesfechoVisita"_s, u"peso"_s,       u"altura"_s,       u"Usuario"_s,         u"DataLanc"_s,
    u"gpsinsert"_s,      u"gpsupdate"_s,  u"cartaosus"_s,
};

// Same order as the values handed to faa.insere, 18 of each. InsercaoMobile throws when the counts
// differ, but it cannot notice two values that were swapped.
const QList<InsercaoMobile::Coluna> ColunasFaa = {
    {u"Lancamento"_s, TipoCampo::Inteiro}, {u"CodUnidade"_s, TipoCampo::Texto},
    {u"NumFaa"_s, TipoCampo::Texto},       {u"CodPessoa"_s, TipoCampo::Inteiro},
    {u"EspecieAtend"_s, TipoCampo::Texto}, {u"Data"_s, TipoCampo::Texto},
    {u"Hora"_s, TipoCampo::Hora},          {u"Motivo"_s, TipoCampo::Texto},
    {u"TipoConsulta"_s, TipoCampo::Texto}, {u"CodProfissional"_s, TipoCampo::Inteiro},
    {u"Atendido"_s, TipoCampo::Texto},     {u"DesfechoVisita"_s, TipoCampo::Texto},
    {u"Peso"_s, TipoCampo::Decimal},       {u"Altura"_s, TipoCampo::Decimal},
    {u"Usuario"_s, TipoCampo::Texto},      {u"DataLanc"_s, TipoCampo::Texto},
    {u"gpsinsert"_s, TipoCampo::Texto},    {u"gpsupdate"_s, TipoCampo::Texto},
};

const QList<InsercaoMobile::Coluna> ColunasMotivos = {
    {u"Lancamento"_s, TipoCampo::Inteiro}, {u"LancFaa"_s, TipoCampo::Inteiro},
    {u"CodUnidade"_s, TipoCampo::Texto},   {u"NumFaa"_s, TipoCampo::Texto},
    {u"CodMotivo"_s, TipoCampo::Inteiro},
};

// Positions in the short name list that ExportaVisitas gives to CamposHost for the reasons query.
enum CampoMotivo
{
    MotivoCodUnidade,
    MotivoNumFaa,
    MotivoCodMotivo
};

} // namespace

void MontaSelectVisitas(HostQuery &q, const EstadoExportacao &e, bool porPessoa)
{
    if (porPessoa) {
        // From the agent's people to their visits: an outer join is read in the order written,
        // so the host reaches the visits by person and date, whatever the size of the city
        // around them. Only the visits found are kept, which is the inner join's result.
        Redefine(q, {u"select f.*, t.peso, t.altura, p.cartaosus, p.codtitular from pessoas p"_s,
                     u"left outer join faa f on f.codpessoa = p.codigo "_s,
                     u"  and f.data >= :pdatai and f.data <= :pdataf"_s,
                     u"  and upper(f.especieatend) = :pEspecieAtend"_s,
                     u"left outer join triagens t on t.numfaa = f.numfaa and t.codunidade = "
                     u"f.codunidade"_s,
                     u"where p.area = :parea and p.microarea = :pmicroarea"_s,
                     u"  and p.DataDesativado is null and f.numfaa is not null"_s,
                     u"order by f.data"_s});
    } else {
        Redefine(q, {u"select f.*, t.peso, t.altura, p.cartaosus, p.codtitular from faa f"_s,
                     u"inner join pessoas p on p.codigo = f.codpessoa "_s,
                     u"  and p.area = :parea and p.microarea = :pmicroarea"_s,
                     u"  and p.DataDesativado is null"_s,
                     u"left outer join triagens t on t.numfaa = f.numfaa and t.codunidade = "
                     u"f.codunidade"_s,
                     u"where f.data >= :pdatai and f.data <= :pdataf and"_s,
                     u"upper(f.especieatend) = :pEspecieAtend"_s, u"order by f.data"_s});
    }
    q.paramByName(u"pEspecieAtend"_s).setAsText(u"VISITA"_s);
    q.paramByName(u"pdatai"_s).setAsText(e.dataInicial);
    q.paramByName(u"pdataf"_s).setAsText(e.dataFinal);
    // Always the agent's own area and micro-area, whatever the options say for people.
    q.paramByName(u"parea"_s).setAsText(e.area);
    q.paramByName(u"pmicroarea"_s).setAsText(e.microArea);
}

void MontaSelectMotivos(HostQuery &q)
{
    Redefine(
        q,
        {u"select * from faaMotVisitas where numfaa = :pnumfaa and codunidade = :pcodunidade"_s});
}

void ExportaVisitas(EstadoExportacao &e)
{
    TDM &dm = e.dm;
    HostQuery &visitas = e.visitas;
    HostQuery &motivos = e.motivos;

    // Read whole before the loop: the agent's visits of the window are few, and their number
    // sizes the gauge without a second statement.
    // By person only where the host has an index to reach a person's visits: without one, that
    // way would read every visit once per person, and the engine is left its own way (every
    // visit of the window once).
    MontaSelectVisitas(visitas, e, TemIndicePor(dm, u"faa"_s, u"codpessoa"_s));
    visitas.open();
    visitas.fetchAll();
    visitas.first();
    const qint64 total = visitas.recordCount();
    e.painel.setProgressoRegistrosMaximo(total);
    if (total == 0) {
        visitas.close();
        return;
    }

    InsercaoMobile faa(dm.FDConnection1, u"Faa"_s, ColunasFaa);
    InsercaoMobile faaMotivos(dm.FDConnection1, u"FaaMotVisitas"_s, ColunasMotivos);
    MontaSelectMotivos(motivos);
    motivos.prepare();
    CamposHost m(motivos, {u"CodUnidade"_s, u"NumFaa"_s, u"CodMotivo"_s});

    CamposHost v(visitas, NomesVisita);
    for (; !visitas.eof(); visitas.next()) {
        if (!e.passaFiltroCartaoSus(v[CartaoSus]))
            continue;
        const QString numFaa = v[NumFaa];
        e.painel.setProgressoRegistros(visitas.recNo());
        e.painel.processaEventos();
        e.painel.adicionaLog(u"insere faa "_s + numFaa);

        ++e.contadorFaa;
        const QString lancamento = QString::number(e.contadorFaa);
        faa.insere({
            lancamento,
            v[CodUnidade],
            numFaa,
            v[CodPessoa],
            v[EspecieAtend],
            DataMobile(v[Data]),
            v[Hora],
            v[Motivo],
            v[TipoConsulta],
            v[CodProfissional],
            v[Atendido],
            v[DesfechoVisita],
            v[Peso],
            v[Altura],
            v[Usuario],
            v[DataLanc],
            v[GpsInsert],
            v[GpsUpdate],
        });

        motivos.close();
        motivos.paramByName(u"pNumFaa"_s).setAsText(numFaa);
        motivos.paramByName(u"pCodUnidade"_s).setAsText(v[CodUnidade]);
        motivos.open();
        for (; !motivos.eof(); motivos.next()) {
            e.painel.adicionaLog(u"insere faamotvisitas "_s + numFaa);
            ++e.contadorMotivos;
            faaMotivos.insere({QString::number(e.contadorMotivos), lancamento, m[MotivoCodUnidade],
                               m[MotivoNumFaa], m[MotivoCodMotivo]});
        }
        motivos.close();
    }
    visitas.close();
}
