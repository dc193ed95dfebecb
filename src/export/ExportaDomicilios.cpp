#include "export/ExportaDomicilios.h"

#include "context/DM.h"
#include "export/EstadoExportacao.h"
#include "export/RegrasExportacao.h"
#include "mobile/ColunasDomicilio.h"

using namespace Qt::StringLiterals;

namespace {

// Host columns, each copied unchanged into the mobile column beside it, in table order;
// the street type, computed from the address, goes between Bairro and NomeLogradouro, and the
// household's description between the address and the positions.
const QList<ColunaDomicilio> Antes = {
    {u"codigo"_s, u"codigo"_s},       {u"area"_s, u"Area"_s},
    {u"microarea"_s, u"MicroArea"_s}, {u"cepresidencia"_s, u"Cep"_s},
    {u"nomebairro"_s, u"Bairro"_s},
};

const QList<ColunaDomicilio> Depois =
    QList<ColunaDomicilio>{
        {u"endereco"_s, u"NomeLogradouro"_s},
        {u"endnum"_s, u"Numero"_s},
        {u"stSemNumero"_s, u"StSemNumero"_s},
        {u"complementoendereco"_s, u"ComplementoEndereco"_s},
        {u"pontoreferencia"_s, u"PontoReferencia"_s},
    } +
    ColunasDomicilio +
    QList<ColunaDomicilio>{
        {u"gpsinsert"_s, u"gpsinsert"_s},
        {u"gpsupdate"_s, u"gpsupdate"_s},
    };

QList<InsercaoMobile::Coluna> colunas()
{
    QList<InsercaoMobile::Coluna> lista;
    for (const ColunaDomicilio &c : Antes)
        lista.append({c.mobile, c.host == u"codigo" ? TipoCampo::Inteiro : TipoCampo::Texto});
    lista.append({u"TipoLogradouro"_s, TipoCampo::Texto});
    for (const ColunaDomicilio &c : Depois)
        lista.append({c.mobile, TipoCampo::Texto});
    return lista;
}

QStringList nomesHost()
{
    QStringList nomes;
    for (const ColunaDomicilio &c : Antes)
        nomes.append(c.host);
    for (const ColunaDomicilio &c : Depois)
        nomes.append(c.host);
    return nomes;
}

// Positions in nomesHost().
constexpr int Codigo = 0;
const int Endereco = static_cast<int>(Antes.size());

} // namespace

void ExportacaoDomicilios::MontaSelectDomicilio(HostQuery &q)
{
    q.close();
    q.clearSql();
    q.sql() << u"select f.*, p.area, p.microarea, p.cepresidencia, b.nome as nomebairro,"_s
            << u"p.endereco, p.endnum, p.stSemNumero, p.complementoendereco, p.pontoreferencia"_s
            << u"from familias f "_s << u"left outer join pessoas p on p.codigo = f.codigo"_s
            << u"left outer join bairros b on b.codigo = p.codbairro"_s
            << u"where f.codigo = :pCodigo"_s;
}

ExportacaoDomicilios::ExportacaoDomicilios(EstadoExportacao &estado)
    : m_query(estado.dm.IBQuery2), m_insercao(estado.dm.FDConnection1, u"Domicilios"_s, colunas()),
      m_campos(estado.dm.IBQuery2, nomesHost())
{
    MontaSelectDomicilio(m_query);
    // Prepared once: only the person's code changes from one household to the next.
    m_query.prepare();
}

void ExportacaoDomicilios::exporta(const QString &codigoPessoa)
{
    m_query.close();
    m_query.paramByName(u"pCodigo"_s).setAsText(codigoPessoa);
    m_query.open();
    // A household that is there has its code; only its first row counts.
    if (!m_campos[Codigo].isEmpty()) {
        QStringList v;
        v.reserve(Antes.size() + 1 + Depois.size());
        for (int i = 0; i < Antes.size(); ++i)
            v.append(m_campos[i]);
        v.append(TipoLogradouro(m_campos[Endereco]));
        for (int i = 0; i < Depois.size(); ++i)
            v.append(m_campos[Endereco + i]);
        m_insercao.insere(v);
    }
    m_query.close();
}
