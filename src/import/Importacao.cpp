#include "import/Importacao.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "import/Localiza.h"
#include "sql/Construtores.h"
#include "sql/LogAuditoria.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

Importacao::Importacao(TDM &dm_, Painel &painel_, const QString &agente_, Relogio relogio_)
    : dm(dm_), painel(painel_), agente(agente_), relogio(std::move(relogio_))
{}

void Importacao::separa(Tabela tabela, const QString &chave, const QString &nome,
                        const QString &motivo)
{
    ++separados;
    ++contagens.separados;
    // One line each: the server's text may hold several.
    QString linha = motivo;
    linha.replace(u"\r\n"_s, u" - "_s).replace(u'\n', u" - "_s);
    QString nomeTabela = u"pessoa"_s;
    QString registro = u"pessoa de código %1 no tablet, %2"_s;
    if (tabela == Tabela::Domicilio) {
        nomeTabela = u"domicílio"_s;
        registro = u"domicílio de código %1 no tablet, %2"_s;
    } else if (tabela == Tabela::Visita) {
        nomeTabela = u"visita"_s;
        registro = u"visita de lançamento %1 no tablet, %2"_s;
    }
    painel.adicionaProblema(
        u"Registro separado (ACS %1): %2: %3"_s.arg(agente, registro.arg(chave, nome), linha));
    registrosSeparados.append({nomeTabela, chave, nome, linha, {}, 0, {}, true});
}

void Importacao::confirmaHost()
{
    dm.IBTransaction.commitRetaining();
    confirmadas = contagens;
    gravados += m_gravadosPendentes;
    m_gravadosPendentes.clear();
    gravaAcordos();
}

std::optional<EstadoSincronia::Acordo> Importacao::acordo(const QString &tabela,
                                                          const QString &chave)
{
    if (!estado || chave.isEmpty())
        return std::nullopt;
    try {
        // What this run agrees on later steps find in their own state (pessoasGravadas).
        if (!m_temAcordos)
            m_temAcordos = estado->temAcordos(agente, momentoBase);
        if (!*m_temAcordos)
            return std::nullopt;
        return estado->acordo(agente, tabela, chave, momentoBase);
    } catch (const Erro &e) {
        painel.adicionaLog(u"O estado da sincronização não pôde ser lido e não foi usado: "_s +
                           e.mensagem());
        estado = nullptr;
        return std::nullopt;
    }
}

void Importacao::acorda(const QString &tabela, const QString &chave, const QString &codigo,
                        const LinhaMobile &valores)
{
    m_acordosDoRegistro.append({tabela, chave, codigo, valores, {}});
}

bool Importacao::acrescentada(const QString &tabela, const QStringList &origem) const
{
    for (const QString &c : origem) {
        if (colunasAcrescentadas.contains((tabela + u'.' + c).toLower()))
            return true;
    }
    return false;
}

QString Importacao::territorio(const QString &coluna, const QString &valor)
{
    if (!m_territorioAgente) {
        HostQuery &q = consulta({u"select Area, MicroArea from profissionais where cns = :pcns"_s});
        q.paramByName(u"pcns"_s).setAsString(agente);
        q.open();
        q.first();
        m_territorioAgente.emplace(q.fieldByName(u"Area"_s).trimmed(),
                                   q.fieldByName(u"MicroArea"_s).trimmed());
        q.close();
    }
    const QString &doAgente = coluna.compare(u"Area"_s, Qt::CaseInsensitive) == 0
                                  ? m_territorioAgente->first
                                  : m_territorioAgente->second;
    bool a = false;
    bool b = false;
    const qint64 numero = valor.trimmed().toLongLong(&a);
    if (a && numero == doAgente.toLongLong(&b) && b)
        return doAgente;
    return valor;
}

void Importacao::registraGravado(const QString &tabela, const QString &chave)
{
    m_gravadosDoRegistro.append({tabela, chave});
}

void Importacao::iniciaRegistro()
{
    m_acordosDoRegistro.clear();
    m_gravadosDoRegistro.clear();
}

void Importacao::concluiRegistro(bool gravado)
{
    if (gravado) {
        m_acordosPendentes += m_acordosDoRegistro;
        m_gravadosPendentes += m_gravadosDoRegistro;
    }
    m_acordosDoRegistro.clear();
    m_gravadosDoRegistro.clear();
}

void Importacao::gravaAcordos()
{
    if (m_acordosPendentes.isEmpty())
        return;
    const QList<EstadoSincronia::Acordo> acordos = std::exchange(m_acordosPendentes, {});
    if (!estado)
        return;
    try {
        estado->grava(agente, acordos, QDateTime::currentDateTimeUtc());
    } catch (const Erro &e) {
        painel.adicionaLog(u"O estado da sincronização não pôde ser gravado: "_s + e.mensagem());
        estado = nullptr;
    }
}

Importacao::~Importacao() = default;

HostQuery &Importacao::consulta(const QStringList &linhas)
{
    HostQuery &q = dm.consultaHost(linhas);
    m_consultas.insert(&q);
    return q;
}

MobileQuery &Importacao::consultaMobile(const QStringList &linhas)
{
    const QString chave = linhas.join(u'\n');
    std::shared_ptr<MobileQuery> &q = m_consultasMobile[chave];
    if (!q) {
        q = std::make_shared<MobileQuery>(&dm.FDConnection1);
        q->sql() = linhas;
    }
    return *q;
}

void Importacao::gravaMobile()
{
    if (dm.FDTransaction1.active())
        dm.FDTransaction1.commit();
}

int AbreListaMobile(Importacao &imp, const QStringList &linhas, const QString &parametro,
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
    imp.painel.setProgressoRegistrosMaximo(total);
    return total;
}

void MostraPosicao(Importacao &imp, int posicao)
{
    imp.painel.setProgressoRegistros(posicao);
    imp.painel.setPosicaoTransferencia(QString::number(posicao));
}

QString Campo(const MobileQuery &registro, const QString &coluna)
{
    if (!TemCampo(registro, coluna))
        throw Erro(u"O arquivo do tablet não tem a coluna %1."_s.arg(coluna));
    // The host would receive another text than the file holds.
    if (registro.textoInvalido(coluna))
        throw Erro(u"Texto que não é UTF-8 válido na coluna %1 do tablet."_s.arg(coluna),
                   Erro::Natureza::Valor);
    return registro.fieldByName(coluna);
}

LinhaMobile LinhaDoTablet(const MobileQuery &registro)
{
    LinhaMobile l;
    for (const QString &nome : registro.fieldNames()) {
        const QString chave = nome.toLower();
        if (!l.contains(chave))
            l.insert(chave, registro.fieldByName(nome));
    }
    return l;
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
            throw Erro(u"Data em branco na coluna %1 do tablet."_s.arg(coluna),
                       Erro::Natureza::Valor);
        throw Erro(u"Data inválida na coluna %1 do tablet: \"%2\"."_s.arg(coluna, valor),
                   Erro::Natureza::Valor);
    }
    return data;
}

QString InteiroDoTablet(const QString &valor, const QString &coluna)
{
    static const QRegularExpression inteiro(QRegularExpression::anchoredPattern(u"[0-9]+"_s));
    const QString numero = valor.trimmed();
    if (numero.isEmpty() || inteiro.match(numero).hasMatch())
        return numero;
    throw Erro(u"Número inválido na coluna %1 do tablet: \"%2\"."_s.arg(coluna, valor),
               Erro::Natureza::Valor);
}

QString ErroNoRegistro(const QString &registro, const QString &mensagem)
{
    return u"Importação interrompida %1: %2"_s.arg(registro, mensagem);
}

std::optional<QString> GravaSeparando(Importacao &imp, const std::function<void()> &grava,
                                      Erro::Natureza *natureza)
{
    HostTransaction &tr = imp.dm.IBTransaction;
    constexpr const char *Ponto = "quelo_registro";
    tr.savepoint(Ponto);
    const Contagens antes = imp.contagens;
    imp.iniciaRegistro();
    try {
        grava();
    } catch (const Erro &e) {
        imp.concluiRegistro(false);
        if (!e.doValor())
            throw;
        tr.rollbackToSavepoint(Ponto);
        // What the record counted (its conflicts) was undone with it.
        imp.contagens = antes;
        tr.releaseSavepoint(Ponto);
        if (natureza)
            *natureza = e.natureza();
        return e.mensagem();
    }
    tr.releaseSavepoint(Ponto);
    imp.concluiRegistro(true);
    return std::nullopt;
}

std::optional<QList<FormaParametrizada>>
ColunasImportacao::formas(const QStringList &outrosParametros) const
{
    const QString charset = m_imp.dm.IBDatabase.charsetName();
    QStringList nomes = outrosParametros;
    QList<FormaParametrizada> resultado;
    resultado.reserve(m_colunas.size());
    for (const Coluna &c : m_colunas) {
        const QString parametro = u"p"_s + c.nome;
        if (nomes.contains(parametro, Qt::CaseInsensitive))
            return std::nullopt;
        nomes.append(parametro);
        std::optional<FormaParametrizada> f = FormaParametrizadaDe(c.v, parametro, charset);
        if (!f)
            return std::nullopt;
        resultado.append(std::move(*f));
    }
    return resultado;
}

void ColunasImportacao::vincula(HostQuery &q, const QList<FormaParametrizada> &formas) const
{
    for (qsizetype i = 0; i < m_colunas.size(); ++i)
        formas.at(i).vincula(q, u"p"_s + m_colunas.at(i).nome);
}

Insercao::Insercao(Importacao &imp, HostQuery &literal, const QString &cabecalho)
    : ColunasImportacao(imp, literal), m_cabecalho(cabecalho)
{}

void Insercao::campo(const QString &nome, const QString &valor, TipoCampo tipo)
{
    m_colunas.append({nome, valor, tipo, ValorCampoInsert(BancoDestino::Host, nome, valor, tipo)});
}

void Insercao::executa()
{
    const std::optional<QList<FormaParametrizada>> f = formas({});
    if (!f) {
        m_literal.close();
        m_literal.clearSql();
        m_literal.sql() << m_cabecalho << u"values("_s;
        bool adicionado = false;
        for (const Coluna &c : std::as_const(m_colunas))
            AdicionaCampoInsert(m_literal, adicionado, c.nome, c.valor, c.tipo);
        m_literal.sql()[0] += u')';
        m_literal.sql()[1] += u");"_s;
        m_literal.execSql();
        return;
    }
    QString nomes;
    QString valores;
    for (qsizetype i = 0; i < m_colunas.size(); ++i) {
        if (i > 0) {
            nomes += u',';
            valores += u',';
        }
        nomes += m_colunas.at(i).nome;
        valores += f->at(i).sql;
    }
    HostQuery &q = m_imp.consulta({m_cabecalho + nomes + u')', u"values("_s + valores + u");"_s});
    vincula(q, *f);
    q.execSql();
}

Atualizacao::Atualizacao(Importacao &imp, HostQuery &literal, const QString &tabela)
    : ColunasImportacao(imp, literal), m_tabela(tabela)
{}

void Atualizacao::campo(const QString &nome, const QString &valor, TipoCampo tipo)
{
    ValorCampo v = ValorCampoUpdate(nome, valor, tipo);
    // An unknown code adds no line.
    if (v.forma != ValorCampo::Forma::Nenhum)
        m_colunas.append({nome, valor, tipo, std::move(v)});
}

QStringList Atualizacao::linhas(const QList<FormaParametrizada> &formas) const
{
    QStringList l{u"update "_s + m_tabela + u" set "_s};
    for (qsizetype i = 0; i < m_colunas.size(); ++i)
        l.append((i > 0 ? u","_s : QString()) + m_colunas.at(i).nome + u'=' + formas.at(i).sql);
    return l;
}

void Atualizacao::executaLiteral(const QString &onde)
{
    m_literal.close();
    m_literal.clearSql();
    m_literal.sql() << u"update "_s + m_tabela + u" set "_s;
    bool adicionado = false;
    for (const Coluna &c : std::as_const(m_colunas))
        AdicionaCampoUpdate(m_literal, adicionado, c.nome, c.valor, c.tipo);
    m_literal.sql() << onde;
}

void Atualizacao::executaPorCodigo(const QString &codigo)
{
    const QString parametro = u"p_onde"_s;
    const std::optional<QList<FormaParametrizada>> f = formas({parametro});
    const std::optional<FormaParametrizada> onde =
        FormaParametrizadaDe(ValorNumero(codigo), parametro, m_imp.dm.IBDatabase.charsetName());
    if (!f || !onde) {
        executaLiteral(u"where codigo = "_s + codigo);
        m_literal.execSql();
        return;
    }
    HostQuery &q = m_imp.consulta(linhas(*f) << u"where codigo = "_s + onde->sql);
    vincula(q, *f);
    onde->vincula(q, parametro);
    q.execSql();
}

void Atualizacao::executa(const QString &onde, const QList<std::pair<QString, QString>> &parametros)
{
    QStringList nomes;
    for (const auto &parametro : parametros)
        nomes.append(parametro.first);
    const std::optional<QList<FormaParametrizada>> f = formas(nomes);
    HostQuery *q = &m_literal;
    if (f) {
        q = &m_imp.consulta(linhas(*f) << onde);
        vincula(*q, *f);
    } else {
        executaLiteral(onde);
    }
    for (const auto &[nome, valor] : parametros)
        q->paramByName(nome).setAsString(valor);
    q->execSql();
}

QString CortaParaLogs(Importacao &imp, const QString &coluna, const QString &texto)
{
    const int largura = imp.dm.largurasTexto(u"Logs"_s).value(coluna.toLower(), -1);
    return largura < 0 ? texto : texto.left(largura);
}

void GravaLog(Importacao &imp, const QString &usuarioDado, const QString &tabelaDada,
              const QString &situacaoDada, const QString &outrasInfoDada, const QDateTime &agora)
{
    // The program's own line never sets the record aside: it fits the host's columns.
    const QString usuario = CortaParaLogs(imp, u"Usuario"_s, usuarioDado);
    const QString tabela = CortaParaLogs(imp, u"Tabela"_s, tabelaDada);
    const QString situacao = CortaParaLogs(imp, u"Situacao"_s, situacaoDada);
    const QString outrasInfo = CortaParaLogs(imp, u"OutrasInfo"_s, outrasInfoDada);
    const QList<ValorCampo> valores = ValoresLog(usuario, tabela, situacao, outrasInfo, agora);
    const QStringList colunas = ColunasLog();
    const QString charset = imp.dm.IBDatabase.charsetName();
    QList<FormaParametrizada> formas;
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        std::optional<FormaParametrizada> f =
            FormaParametrizadaDe(valores.at(i), u"p"_s + colunas.at(i), charset);
        if (!f) {
            GravaLog(imp.dm.IBQuery1, usuario, tabela, situacao, outrasInfo, agora);
            return;
        }
        marcas.append(f->sql);
        formas.append(std::move(*f));
    }
    HostQuery &q = imp.consulta(
        {u"insert into Logs(%1) values(%2)"_s.arg(colunas.join(u", "_s), marcas.join(u", "_s))});
    for (qsizetype i = 0; i < colunas.size(); ++i)
        formas.at(i).vincula(q, u"p"_s + colunas.at(i));
    q.execSql();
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
        Atualizacao u(imp, imp.dm.IBQuery1, tabela);
        u.campo(u"TransmitirEsus"_s, u"Sim"_s, TipoCampo::Texto);
        u.campo(u"ProfissionalResponsavel"_s, imp.codProfissional, TipoCampo::Texto);
        u.executaPorCodigo(imp.codigoAtual);
    } else {
        Insercao i(imp, imp.dm.IBQuery1, u"insert into "_s + tabela + u'(');
        i.campo(u"codigo"_s, imp.codigoAtual, TipoCampo::Inteiro);
        i.campo(u"TransmitirEsus"_s, u"Sim"_s, TipoCampo::Texto);
        i.campo(u"ProfissionalResponsavel"_s, imp.codProfissional, TipoCampo::Texto);
        i.executa();
    }
}
