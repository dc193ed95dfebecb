#include "import/Importacao.h"

#include "app/DM.h"
#include "app/Painel.h"
#include "import/Localiza.h"
#include "sql/Construtores.h"
#include "sql/Erro.h"
#include "sql/Regional.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

Importacao::Importacao(TDM &dm_, Painel &painel_) : dm(dm_), painel(painel_) {}

Importacao::~Importacao() = default;

HostQuery &Importacao::consulta(const QStringList &linhas)
{
    const QString chave = linhas.join(u'\n');
    std::shared_ptr<HostQuery> &q = m_consultas[chave];
    if (!q) {
        q = std::make_shared<HostQuery>(&dm.IBDatabase, &dm.IBTransaction);
        q->sql() = linhas;
    }
    return *q;
}

void Importacao::gravaMovel()
{
    if (dm.FDTransaction1.active())
        dm.FDTransaction1.commit();
}

int AbreListaMovel(Importacao &imp, const QStringList &linhas, const QString &parametro,
                   const QString &oQue)
{
    MobileQuery &lista = imp.dm.FDQuery1;
    lista.close();
    lista.clearSql();
    lista.sql() = linhas;
    lista.paramByName(parametro).setAsString(QString());
    try {
        lista.open();
    } catch (const Erro &e) {
        throw Erro(ErroNoRegistro(u"ao ler %1 do tablet"_s.arg(oQue), e.mensagem()));
    }
    lista.fetchAll();
    lista.first();
    const int total = lista.recordCount();
    imp.painel.setGauge1Maximo(total);
    return total;
}

void MostraPosicao(Importacao &imp, int posicao)
{
    imp.painel.setGauge1Posicao(posicao);
    imp.painel.setLFtp(QString::number(posicao));
}

QString Campo(const MobileQuery &registro, const QString &coluna)
{
    if (!TemCampo(registro, coluna))
        throw Erro(u"O arquivo do tablet não tem a coluna %1."_s.arg(coluna));
    return registro.fieldByName(coluna);
}

QString ValorSeHouver(const MobileQuery &registro, const QString &coluna)
{
    return TemCampo(registro, coluna) ? registro.fieldByName(coluna) : QString();
}

bool TemCampo(const MobileQuery &registro, const QString &coluna)
{
    return registro.fieldNames().contains(coluna, Qt::CaseInsensitive);
}

QString DataDoTablet(const QString &valor, const QString &coluna)
{
    const QString data = DataDiaMesAno(valor);
    if (!textoParaData(data).isValid()) {
        if (valor.isEmpty())
            throw Erro(u"Data em branco na coluna %1 do tablet."_s.arg(coluna));
        throw Erro(u"Data inválida na coluna %1 do tablet: \"%2\"."_s.arg(coluna, valor));
    }
    return data;
}

QString InteiroDoTablet(const QString &valor, const QString &coluna)
{
    static const QRegularExpression inteiro(QRegularExpression::anchoredPattern(u"[0-9]+"_s));
    const QString numero = valor.trimmed();
    if (numero.isEmpty() || inteiro.match(numero).hasMatch())
        return numero;
    throw Erro(u"Número inválido na coluna %1 do tablet: \"%2\"."_s.arg(coluna, valor));
}

QString ErroNoRegistro(const QString &registro, const QString &mensagem)
{
    return u"Importação interrompida %1: %2"_s.arg(registro, mensagem);
}

Insercao::Insercao(HostQuery &q, const QString &cabecalho) : m_q(q)
{
    m_q.close();
    m_q.clearSql();
    m_q.sql() << cabecalho << u"values("_s;
}

void Insercao::campo(const QString &nome, const QString &valor, const QString &tipo)
{
    AdicionaCampoInsert(m_q, m_adicionado, nome, valor, tipo);
}

void Insercao::executa()
{
    m_q.sql()[0] += u')';
    m_q.sql()[1] += u");"_s;
    m_q.execSql();
}

Atualizacao::Atualizacao(HostQuery &q, const QString &tabela) : m_q(q)
{
    m_q.close();
    m_q.clearSql();
    m_q.sql() << u"update "_s + tabela + u" set "_s;
}

void Atualizacao::campo(const QString &nome, const QString &valor, const QString &tipo)
{
    AdicionaCampoUpdate(m_q, m_adicionado, nome, valor, tipo);
}

void Atualizacao::executa(const QString &onde, const QList<std::pair<QString, QString>> &parametros)
{
    m_q.sql() << onde;
    for (const auto &[nome, valor] : parametros)
        m_q.paramByName(nome).setAsString(valor);
    m_q.execSql();
}

void MarcaTransmissao(Importacao &imp, const QString &tabela)
{
    HostQuery &busca =
        imp.consulta({u"select codigo from "_s + tabela + u' ', u"where codigo = :pcodigo"_s});
    busca.paramByName(u"pcodigo"_s).setAsString(imp.codigoAtual);
    busca.open();
    const bool existe = !busca.isEmpty();
    busca.close();

    if (existe) {
        Atualizacao u(imp.dm.IBQuery1, tabela);
        u.campo(u"TransmitirEsus"_s, u"Sim"_s, u"s"_s);
        u.campo(u"ProfissionalResponsavel"_s, imp.codProfissional, u"s"_s);
        u.executa(u"where codigo = "_s + imp.codigoAtual);
    } else {
        Insercao i(imp.dm.IBQuery1, u"insert into "_s + tabela + u'(');
        i.campo(u"codigo"_s, imp.codigoAtual, u"i"_s);
        i.campo(u"TransmitirEsus"_s, u"Sim"_s, u"s"_s);
        i.campo(u"ProfissionalResponsavel"_s, imp.codProfissional, u"s"_s);
        i.executa();
    }
}
