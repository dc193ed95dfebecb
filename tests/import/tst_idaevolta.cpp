#include "fixtures/Arquivos.h"
#include "fixtures/CenarioExportacao.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/LeitorHost.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "historico/Historico.h"
#include "import/ImportaDoMobile.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/TrabalhoNoServidor.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Lanc = u"2024/01/15"_s;
const QString Login = u"AGENTE"_s;
const QString NomeArquivo = u"12345678_700000000000001.db"_s;

// Written by every import whatever the tablet did: left out of the comparisons.
const QStringList ColunasDaExecucao = {u"dtatualizacao"_s, u"dtcadastro"_s,
                                       u"profissionalresponsavel"_s, u"gpsinsert"_s,
                                       u"gpsupdate"_s};

// What the agent's people and households are made of in the host.
const QStringList TabelasComparadas = {u"pessoas"_s, u"pessoasgeral"_s, u"pessoascondsaude"_s,
                                       u"familias"_s, u"bairros"_s};

// Every person of type Pessoa goes, whatever her area, micro-area or card.
OpcoesExportacao todos()
{
    OpcoesExportacao o = CenarioExportacao::todosOsCartoes();
    o.IncluirTodasAreas = true;
    o.IncluirTodasMicro = true;
    return o;
}

bool soDoDono(const QString &caminho)
{
    const QFileDevice::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (QFileInfo(caminho).permissions() & outros) == 0;
}

// `retrato` with one value replaced: `chave` names table, code and column ("pessoas 1 fone").
QStringList comValor(QStringList retrato, const QString &chave, const QString &valor)
{
    for (QString &linha : retrato) {
        if (linha.startsWith(chave + u" = "_s))
            linha = chave + u" = \""_s + valor + u'"';
    }
    return retrato;
}

} // namespace

// The agent's municipality (CenarioExportacao: agent 10, card Cns, login "AGENTE") sent to
// the tablet and received back: the export to the real FTP server, the tablet's saves made on
// the file there, the import, and the host looked at on a connection of its own, which sees
// only what the import committed.
class IdaEVolta : public CenarioExportacao
{
public:
    IdaEVolta()
    {
        ambiente().gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, ambiente().arquivo(u"quelo.db"_s));
        municipio();
        m_host = std::make_unique<LeitorHost>(ambiente().host().caminho());
    }

    // The agent's file on the server, as the tablet works on it and uploads it again.
    QString arquivoTablet() { return servidor().caminho(ServidorFtp::arquivoDoAgente(Cns)); }
    // What the program keeps of the last file it sent to the tablet.
    QString copiaEnviada()
    {
        return QDir(ambiente().pasta()).filePath(u"Enviados/"_s + NomeArquivo);
    }

    // The tablet saving the form of every person and household of its file, changing nothing.
    // Returns how many people it saved.
    int salvaTudoSemMudar()
    {
        const QStringList pessoas =
            ArquivoSqlite(arquivoTablet()).valores(u"select codigo from pessoas"_s);
        const QStringList domicilios =
            ArquivoSqlite(arquivoTablet()).valores(u"select codigo from Domicilios"_s);
        TrabalhoTablet tablet(arquivoTablet());
        for (const QString &codigo : pessoas)
            tablet.alteraPessoa(codigo.toInt(), salvo());
        for (const QString &codigo : domicilios)
            tablet.alteraDomicilio(codigo.toInt(), salvo());
        return static_cast<int>(pessoas.size());
    }
    // What a save sets besides the columns changed on the form.
    static TrabalhoTablet::Valores salvo(TrabalhoTablet::Valores colunas = {})
    {
        colunas.insert(u"DataLanc"_s, Lanc);
        colunas.insert(u"usuario"_s, Login);
        return colunas;
    }

    QString importa() { return ImportaDoMobile(dm(), painel, Cns).texto(); }
    // The operator's log lines about a column changed on both sides.
    QStringList conflitos() const
    {
        QStringList linhas;
        for (const QString &linha : painel.log) {
            if (linha.startsWith(u"Conflito"_s))
                linhas << linha;
        }
        return linhas;
    }

    // Rows of a select on the host, each its values (null as "").
    QList<QStringList> linhasHost(const QString &sql) { return m_host->registros(sql); }
    QString valorHost(const QString &sql)
    {
        const QList<QStringList> l = linhasHost(sql);
        return l.isEmpty() ? QString() : l.first().first();
    }

    // Every value of the compared tables but the run's own columns, one line each, rows by
    // code: pessoas 1 fone = "11 3333-0000", and a null as null.
    QStringList retrato()
    {
        QStringList retrato;
        for (const QString &tabela : TabelasComparadas) {
            QStringList colunas;
            QStringList valores;
            for (const QStringList &l :
                 linhasHost(u"select trim(rdb$field_name) from rdb$relation_fields "
                            "where rdb$relation_name = '%1' order by rdb$field_position"_s.arg(
                                tabela.toUpper()))) {
                const QString coluna = l.first().toLower();
                if (ColunasDaExecucao.contains(coluna))
                    continue;
                colunas << coluna;
                valores << u"coalesce('\"' || %1 || '\"', 'null')"_s.arg(coluna);
            }
            for (const QStringList &l :
                 linhasHost(u"select codigo, %1 from %2 order by codigo"_s.arg(
                     valores.join(u", "_s), tabela))) {
                for (int i = 0; i < colunas.size(); ++i)
                    retrato << u"%1 %2 %3 = %4"_s.arg(tabela, l.first(), colunas.at(i),
                                                      l.at(i + 1));
            }
        }
        return retrato;
    }

private:
    std::unique_ptr<LeitorHost> m_host;
};

// The import writes back only what the agent changed, by comparing the tablet's file with the
// copy of the file last sent to that tablet: a record saved on the tablet without a change
// leaves the host as it is, a change made in the host meanwhile survives, a column changed on
// both sides takes the tablet's value and is reported. Without that copy, the values the
// export only stands in with (no birth date, no sex, "1" for "01") are not written back.
class TstIdaEVolta : public QObject
{
    Q_OBJECT

private slots:
    void copiaDoQueFoiEnviado();
    void copiaDoQueFoiEnviadoEmLote();
    void salvoSemMudarNadaMuda_data();
    void salvoSemMudarNadaMuda();
    void mudancas_data();
    void mudancas();
    void semCopiaEnviada_data();
    void semCopiaEnviada();
    void copiaRecebidaComOQueTinhaSidoEnviado();

    void letrasQueOHostNaoGuarda();
    void territorioComZeros();
    void conflitoEmLogsEstreito_data();
    void conflitoEmLogsEstreito();
    void tabletNoArquivoAnterior();
    void arquivoSemMarcaComparadoComOEnviado();
    void loteComTabletNoArquivoAnterior();
    void respostaDaRenomeacaoPerdida();
    void mesmoTrabalhoDuasVezes();
    void visitaDePessoaRenomeadaNoQuelo();
    void separadoDeixaDeEsperarQuandoGravado();
    void exportacaoNaoSubstituiTrabalhoNaoRecebido();
};

void TstIdaEVolta::copiaDoQueFoiEnviado()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s);
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    const QByteArray primeiro = LeArquivo(c.arquivoTablet());
    QVERIFY(QFileInfo::exists(c.copiaEnviada()));
    QVERIFY(LeArquivo(c.copiaEnviada()) == primeiro);
    QVERIFY(soDoDono(c.copiaEnviada()));

    // The next upload replaces it.
    c.pessoa(2, u"JOSÉ PEREIRA"_s);
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    const QByteArray segundo = LeArquivo(c.arquivoTablet());
    QVERIFY(segundo != primeiro);
    QVERIFY(LeArquivo(c.copiaEnviada()) == segundo);
    QVERIFY(soDoDono(c.copiaEnviada()));
}

void TstIdaEVolta::copiaDoQueFoiEnviadoEmLote()
{
    const QString cns = u"700000000000011"_s;
    CenarioLote c;
    c.agente(1, u"Ana"_s, cns);
    c.arquivoTablet(1, cns, u"NOVA DA ANA"_s);

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    QCOMPARE(c.agenteNoArquivo(cns), u"1"_s);
    const QString copia =
        QDir(c.ambiente().pasta()).filePath(u"Enviados/12345678_"_s + cns + u".db"_s);
    QVERIFY(QFileInfo::exists(copia));
    QVERIFY(LeArquivo(copia) == c.servidor().le(ServidorFtp::arquivoDoAgente(cns)));
    QVERIFY(soDoDono(copia));
}

void TstIdaEVolta::salvoSemMudarNadaMuda_data()
{
    QTest::addColumn<QStringList>("host");

    const QString grau = u"insert into grausinstrucao (codigo, descricao) "
                         "values (4, 'Ensino Médio Completo')"_s;
    const QString deficiencia = u"insert into deficiencias (codigo, codigoesus) values (7, '13')"_s;

    QTest::newRow("nulos em tudo o que pode")
        << QStringList{u"insert into pessoas (codigo, tipocadastro) values (1, 'Pessoa')"_s};
    // The household's own Area and MicroArea are texts on the tablet too; the person's are not.
    QTest::newRow("área e microárea 01 e 02, com e sem domicílio")
        << QStringList{u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, "
                       "dtnascimento, sexo, area, microarea) values (1, 'Pessoa', "
                       "'LUCAS ALVES', '700000000000101', '1985-07-20', 'MASCULINO', '01', "
                       "'02')"_s,
                       u"insert into familias (codigo, destinolixo) values (1, 'Coletado')"_s,
                       u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, "
                       "dtnascimento, sexo, area, microarea) values (2, 'Pessoa', "
                       "'VERA ALVES', '700000000000109', '1987-08-21', 'FEMININO', '01', "
                       "'02')"_s};
    QTest::newRow("nome de 40 letras com acentos, sexo em minúsculas")
        << QStringList{u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, "
                       "dtnascimento, sexo, nomemae, naturalidade) values (1, 'Pessoa', "
                       "'MARIA DA CONCEIÇÃO ÉBANO DE ASSUNÇÃO LIM', '700000000000102', "
                       "'1962-11-03', 'Feminino', 'JOSEFA ÇÃO ÉLIDA', "
                       "'SÃO JOSÉ DOS CAMPOS')"_s};
    QTest::newRow("sexo vazio") << QStringList{
        u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, "
        "dtnascimento, sexo) values (1, 'Pessoa', 'BEATRIZ NUNES', "
        "'700000000000103', '1990-02-01', '')"_s};
    QTest::newRow("sem nascimento e sem cartão")
        << QStringList{u"insert into pessoas (codigo, tipocadastro, nome, sexo) "
                       "values (1, 'Pessoa', 'DANIEL MOURA', 'MASCULINO')"_s};
    QTest::newRow("dados gerais só em pessoasgeral")
        << QStringList{grau, deficiencia,
                       u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, "
                       "dtnascimento, sexo, email, nacionalidade) values (1, 'Pessoa', "
                       "'CARLOS LIMA', '700000000000104', '1970-01-31', 'MASCULINO', "
                       "'carlos@antigo.org', '045')"_s,
                       u"insert into pessoasgeral (codigo, raca, profissao, grauinstrucao, "
                       "frequentaescola, coddeficiencia, email) values (1, '02', 'PEDREIRO', "
                       "4, 'S', 7, 'carlos@novo.org')"_s};
    QTest::newRow("todas as colunas da pessoa") << QStringList{
        grau, deficiencia, u"insert into paises (codigo, nome) values ('010', 'BRASIL')"_s,
        u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, dtnascimento, "
        "sexo, cpf, identidade, nis, fone, email, nomemae, nomepai, raca, "
        "nacionalidade, naturalidade, ufnaturalidade, cepmunicnasc, area, microarea, "
        "familia, codtitular, parentesco, profissao, frequentaescola, grauinstrucao, "
        "coddeficiencia, dtobito) values (1, 'Pessoa', 'ANA PAULA ROCHA', "
        "'700000000000105', '1980-05-17', 'FEMININO', '123.456.789-09', "
        "'MG-12.345.678-90', '12345678901', '(11) 5555-0101', 'ana@exemplo.org', "
        "'JOANA ROCHA', 'PAULO ROCHA', '03', '010', 'BELO HORIZONTE', 'MG', "
        "'30110-000', '1', '2', 7, 1, 'Titular', 'PROFESSORA', 'S', 4, 7, "
        "'2023-12-01')"_s,
        u"insert into pessoasgeral (codigo, raca, profissao, grauinstrucao, "
        "frequentaescola, coddeficiencia, email) values (1, '03', 'PROFESSORA', 4, "
        "'S', 7, 'ana@exemplo.org')"_s};
    QTest::newRow("condições de saúde")
        << QStringList{u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, "
                       "dtnascimento, sexo) values (1, 'Pessoa', 'RITA GOMES', "
                       "'700000000000106', '1948-09-09', 'FEMININO')"_s,
                       u"insert into pessoascondsaude (codigo, gestante, hipertenso, diabetes, "
                       "internacao12meses, internacao12mesesdesc, condicoessaude1) values (1, "
                       "'Não', 'Sim', 'Sim', 'Sim', 'Pneumonia em março', "
                       "'Asma leve; usa bombinha')"_s};
    QTest::newRow("domicílio com tudo e um dependente") << QStringList{
        u"insert into bairros (codigo, nome) values (3, 'CENTRO')"_s,
        u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, dtnascimento, "
        "sexo, area, microarea, endereco, endnum, complementoendereco, "
        "pontoreferencia, cepresidencia, codbairro) values (1, 'Pessoa', "
        "'PEDRO SANTOS', '700000000000107', '1975-04-10', 'MASCULINO', '1', '2', "
        "'Rua das Flores', '12', 'Casa 2', 'Perto da praça', '01310-100', 3)"_s,
        u"insert into pessoas (codigo, tipocadastro, nome, cartaosus, dtnascimento, "
        "sexo, codtitular, parentesco, complementoendereco) values (2, 'Pessoa', "
        "'LIA SANTOS', '700000000000108', '2010-06-01', 'FEMININO', 1, 'Filha', "
        "'Fundos')"_s,
        u"insert into familias (codigo, quantosanimais, temgato, temcachorro, "
        "tempassaro, temcriacao, temoutros, casapropria, sedeterreno, tipodomicilio, "
        "qtdpessoas, numpecas, propriterreno, logradourofrontal, luzeletrica, "
        "tipohabitacao, abastecimentoagua, tratamentoagua, destinofezes, destinolixo) "
        "values (1, '2', 'Sim', 'Não', 'Não', 'Não', 'Não', 'Próprio', 'Urbana', "
        "'Casa', '3', '5', 'Não se aplica', 'Pavimento', 'Sim', "
        "'Alvenaria com revestimento', 'Rede encanada até o domicílio', 'Filtração', "
        "'Rede coletora de esgoto', 'Coletado')"_s};
}

void TstIdaEVolta::salvoSemMudarNadaMuda()
{
    QFETCH(QStringList, host);

    IdaEVolta c;
    for (const QString &sql : host)
        c.executa(sql);
    const QStringList antes = c.retrato();
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    QCOMPARE(c.salvaTudoSemMudar(), c.valorHost(u"select count(*) from pessoas"_s).toInt());

    QCOMPARE(c.importa(), u"ok"_s);

    QCOMPARE(c.retrato(), antes);
    QCOMPARE(c.conflitos(), QStringList());
}

void TstIdaEVolta::mudancas_data()
{
    // Person 1's record (pessoas) or her household's (familias).
    QTest::addColumn<QString>("tabela");
    // A host column and the value written there after the export (none: the host left it).
    QTest::addColumn<QStringList>("noQuelo");
    // A tablet column and the value the form saved (none: the form saved as it came).
    QTest::addColumn<QStringList>("noTablet");
    // The host column the tablet's change goes to, and its value after the import.
    QTest::addColumn<QStringList>("escrito");
    QTest::addColumn<bool>("conflito");

    const QStringList nada;
    const QStringList foneQuelo{u"fone"_s, u"11 5555-0000"_s};
    const QStringList foneTablet{u"fone"_s, u"11 98888-7777"_s};
    const QStringList nomeTablet{u"nome"_s, u"Maria Silva Souza"_s};
    const QStringList lixoTablet{u"Lixo"_s, u"Enterrado"_s};
    const QStringList lixoEscrito{u"destinolixo"_s, u"Enterrado"_s};

    QTest::newRow("fone mudado só no Quelo") << u"pessoas"_s << foneQuelo << nada << nada << false;
    QTest::newRow("fone mudado só no tablet")
        << u"pessoas"_s << nada << foneTablet << foneTablet << false;
    QTest::newRow("nascimento mudado só no tablet")
        << u"pessoas"_s << nada << QStringList{u"DtNascimentoT"_s, u"1981/06/18"_s}
        << QStringList{u"dtnascimento"_s, u"1981-06-18"_s} << false;
    QTest::newRow("lixo mudado só no tablet")
        << u"familias"_s << nada << lixoTablet << lixoEscrito << false;
    QTest::newRow("fone no Quelo, nome no tablet")
        << u"pessoas"_s << foneQuelo << nomeTablet << nomeTablet << false;
    QTest::newRow("água no Quelo, lixo no tablet")
        << u"familias"_s << QStringList{u"abastecimentoagua"_s, u"Poço ou nascente"_s} << lixoTablet
        << lixoEscrito << false;
    QTest::newRow("nome mudado nos dois")
        << u"pessoas"_s << QStringList{u"nome"_s, u"MARIA DA SILVA SOUZA"_s} << nomeTablet
        << nomeTablet << true;
    QTest::newRow("fone mudado nos dois")
        << u"pessoas"_s << foneQuelo << foneTablet << foneTablet << true;
    QTest::newRow("lixo mudado nos dois")
        << u"familias"_s << QStringList{u"destinolixo"_s, u"Queimado"_s} << lixoTablet
        << lixoEscrito << true;
}

// One person with a household, saved on the tablet, beside another the tablet left alone.
void TstIdaEVolta::mudancas()
{
    QFETCH(QString, tabela);
    QFETCH(QStringList, noQuelo);
    QFETCH(QStringList, noTablet);
    QFETCH(QStringList, escrito);
    QFETCH(bool, conflito);

    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s,
             {{u"dtnascimento"_s, u"1980-05-17"_s},
              {u"sexo"_s, u"FEMININO"_s},
              {u"fone"_s, u"11 3333-0000"_s},
              {u"endereco"_s, u"RUA DAS FLORES"_s},
              {u"endnum"_s, u"12"_s}});
    c.insere(u"familias"_s, {{u"codigo"_s, u"1"_s},
                             {u"abastecimentoagua"_s, u"Rede encanada até o domicílio"_s},
                             {u"destinolixo"_s, u"Coletado"_s}});
    c.pessoa(2, u"JOSÉ PEREIRA"_s, {{u"dtnascimento"_s, u"1975-03-02"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);

    if (!noQuelo.isEmpty())
        c.executa(u"update %1 set %2 = '%3' where codigo = 1"_s.arg(tabela, noQuelo.first(),
                                                                    noQuelo.last()));
    QStringList esperado = c.retrato();
    if (!escrito.isEmpty())
        esperado = comValor(esperado, u"%1 1 %2"_s.arg(tabela, escrito.first()), escrito.last());
    {
        TrabalhoTablet::Valores pessoa = IdaEVolta::salvo();
        TrabalhoTablet::Valores domicilio = IdaEVolta::salvo();
        if (!noTablet.isEmpty())
            (tabela == u"familias" ? domicilio : pessoa).insert(noTablet.first(), noTablet.last());
        TrabalhoTablet tablet(c.arquivoTablet());
        tablet.alteraPessoa(1, pessoa);
        tablet.alteraDomicilio(1, domicilio);
    }

    QCOMPARE(c.importa(), u"ok"_s);

    QCOMPARE(c.retrato(), esperado);
    if (conflito) {
        const QString valores =
            u"no Quelo \"%1\", no tablet \"%2\""_s.arg(noQuelo.last(), noTablet.last());
        const QString linha = u"Conflito (ACS %1): %2, código 1, coluna %3: "_s.arg(
                                  IdaEVolta::Cns, tabela, escrito.first()) +
                              valores;
        QCOMPARE(c.conflitos().size(), 1);
        // Table and column as the import spells them; the values exactly.
        QVERIFY2(c.conflitos().first().compare(linha, Qt::CaseInsensitive) == 0,
                 qPrintable(c.conflitos().first()));
        QVERIFY(c.conflitos().first().endsWith(valores));
    } else {
        QCOMPARE(c.conflitos(), QStringList());
    }
    QCOMPARE(c.valorHost(u"select count(*) from logs where situacao = 'Conflito'"_s),
             conflito ? u"1"_s : u"0"_s);
}

void TstIdaEVolta::semCopiaEnviada_data()
{
    QTest::addColumn<QString>("sexo");
    QTest::newRow("sexo nulo") << QString();
    QTest::newRow("sexo vazio") << u""_s;
}

// Without the copy the import writes the tablet's record as it always did, but not what the
// export only stood in with.
void TstIdaEVolta::semCopiaEnviada()
{
    QFETCH(QString, sexo);

    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s,
             {{u"dtnascimento"_s, QString()},
              {u"sexo"_s, sexo},
              {u"area"_s, u"01"_s},
              {u"microarea"_s, u"02"_s},
              {u"fone"_s, u"11 3333-0000"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    QFile::remove(c.copiaEnviada());
    QVERIFY(!QFileInfo::exists(c.copiaEnviada()));
    {
        TrabalhoTablet tablet(c.arquivoTablet());
        tablet.alteraPessoa(1, IdaEVolta::salvo({{u"fone"_s, u"11 98888-7777"_s}}));
    }

    QCOMPARE(c.importa(), u"ok"_s);

    QCOMPARE(c.linhasHost(u"select codigo, fone, coalesce(cast(dtnascimento as varchar(10)), "
                          "'null'), coalesce(sexo, 'null'), area, microarea from pessoas"_s),
             (QList<QStringList>{{u"1"_s, u"11 98888-7777"_s, u"null"_s,
                                  sexo.isNull() ? u"null"_s : sexo, u"01"_s, u"02"_s}}));
}

// A received copy imported again later is compared with the file the tablet had then, not with
// a later one: what the host changed since stays.
void TstIdaEVolta::copiaRecebidaComOQueTinhaSidoEnviado()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s, {{u"fone"_s, u"11 1111-1111"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    {
        TrabalhoTablet tablet(c.arquivoTablet());
        tablet.alteraPessoa(1, IdaEVolta::salvo({{u"fone"_s, u"11 2222-2222"_s}}));
    }
    QCOMPARE(c.importa(), u"ok"_s);
    const QDir recebidos(QDir(c.ambiente().pasta()).filePath(u"Recebidos"_s));
    const QStringList copias = recebidos.entryList({u"*.db"_s}, QDir::Files);
    QCOMPARE(copias.size(), 1);
    const QString copia = recebidos.filePath(copias.first());
    QVERIFY(LeArquivo(copia + u".enviado"_s) == LeArquivo(c.copiaEnviada()));
    QVERIFY(soDoDono(copia + u".enviado"_s));

    // The health unit corrects the name; the next file carries it.
    c.executa(u"update pessoas set nome = 'MARIA DA SILVA SOUZA' where codigo = 1"_s);
    QCOMPARE(c.exporta(todos()), u"ok"_s);

    QCOMPARE(ImportaArquivo(c.dm(), c.painel, IdaEVolta::Cns, copia).texto(), u"ok"_s);
    QCOMPARE(c.linhasHost(u"select nome, fone from pessoas"_s),
             (QList<QStringList>{{u"MARIA DA SILVA SOUZA"_s, u"11 2222-2222"_s}}));
    QCOMPARE(c.conflitos(), QStringList());
}

// A host reached in Windows-1252: a text with a letter that code page lacks is set aside and
// named (never stored with "?"), a household's street too; the letters it has go as they are.
void TstIdaEVolta::letrasQueOHostNaoGuarda()
{
    IdaEVolta c;
    c.ambiente().gravaImplantacao(u"Banco"_s, u"CharSet"_s, u"WIN1252"_s);
    // The data module read the setting already: taken at its next connection.
    c.dm().IBDatabase.setParam(u"lc_ctype"_s, u"WIN1252"_s);
    c.pessoa(1, u"MARIA DA SILVA"_s, {{u"dtnascimento"_s, u"1980-05-17"_s}});
    c.pessoa(2, u"JOSÉ PEREIRA"_s, {{u"dtnascimento"_s, u"1975-03-02"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    {
        TrabalhoTablet tablet(c.arquivoTablet());
        tablet.alteraPessoa(1, IdaEVolta::salvo({{u"nome"_s, u"MARIA JOSÉ ÇÃO D'ÁVILA"_s}}));
        tablet.pessoa(IdaEVolta::salvo(
            {{u"nome"_s, u"AYŞE ŁUCJA"_s}, {u"DtNascimentoT"_s, u"1990/04/02"_s}}));
        tablet.domicilio(2, IdaEVolta::salvo({{u"TipoLogradouro"_s, u"Rua"_s},
                                              {u"NomeLogradouro"_s, u"da Cruz ✝"_s}}));
    }

    QCOMPARE(c.importa(), u"ok, 2 registros separados (veja a lista de problemas)"_s);
    QCOMPARE(c.valorHost(u"select nome from pessoas where codigo = 1"_s),
             u"MARIA JOSÉ ÇÃO D'ÁVILA"_s);
    QCOMPARE(c.valorHost(u"select count(*) from pessoas where nome containing '?' or endereco "
                         "containing '?'"_s),
             u"0"_s);
    QCOMPARE(c.valorHost(u"select count(*) from pessoas"_s), u"2"_s);
    const QString problemas = c.painel.problemas.join(u'\n');
    QVERIFY2(problemas.contains(u"\"Ş\" (U+015E) na coluna nome"_s), qPrintable(problemas));
    QVERIFY2(problemas.contains(u"\"✝\" (U+271D)"_s), qPrintable(problemas));
}

// A host that keeps the agent's area and micro-area zero-padded: a person the tablet registers
// in "5" / "2" is written "05" / "02", and is in the agent's next file.
void TstIdaEVolta::territorioComZeros()
{
    IdaEVolta c;
    c.executa(u"update profissionais set area = '05', microarea = '02' where codigo = 10"_s);
    c.pessoa(
        1, u"MARIA DA SILVA"_s,
        {{u"dtnascimento"_s, u"1980-05-17"_s}, {u"area"_s, u"05"_s}, {u"microarea"_s, u"02"_s}});
    OpcoesExportacao soDoAgente = CenarioExportacao::todosOsCartoes();
    QCOMPARE(c.exporta(soDoAgente), u"ok"_s);
    {
        TrabalhoTablet tablet(c.arquivoTablet());
        const int nova = tablet.pessoa(IdaEVolta::salvo({{u"nome"_s, u"NOVA DA ÁREA"_s},
                                                         {u"DtNascimentoT"_s, u"1990/04/02"_s},
                                                         {u"Area"_s, u"5"_s},
                                                         {u"MicroArea"_s, u"2"_s}}));
        // Her household copies its own texts onto her: the same form.
        tablet.domicilio(nova, IdaEVolta::salvo({{u"area"_s, u"5"_s}, {u"Microarea"_s, u"02"_s}}));
    }

    QCOMPARE(c.importa(), u"ok"_s);
    QCOMPARE(c.linhasHost(u"select area, microarea from pessoas where nome = 'NOVA DA ÁREA'"_s),
             (QList<QStringList>{{u"05"_s, u"02"_s}}));
    QCOMPARE(c.exporta(soDoAgente), u"ok"_s);
    QCOMPARE(ArquivoSqlite(c.arquivoTablet())
                 .valor(u"select count(*) from pessoas where nome = 'NOVA DA ÁREA'"_s),
             u"1"_s);
}

void TstIdaEVolta::conflitoEmLogsEstreito_data()
{
    QTest::addColumn<int>("situacao");
    QTest::addColumn<int>("outras");
    QTest::addColumn<QString>("gravada");
    QTest::addColumn<QString>("comeco");
    QTest::newRow("situação de 1, 20 de detalhes") << 1 << 20 << u"U"_s << u"Conflito: "_s;
    QTest::newRow("situação de 5, 20 de detalhes") << 5 << 20 << u"U"_s << u"Conflito: "_s;
    QTest::newRow("situação de 8, 60 de detalhes") << 8 << 60 << u"Conflito"_s << u"fone 1: "_s;
}

// A host whose audit columns are narrower than the conflict's texts: the tablet's value is
// written, the audit line fits (its kind where the host can hold it), nothing is set aside.
void TstIdaEVolta::conflitoEmLogsEstreito()
{
    QFETCH(int, situacao);
    QFETCH(int, outras);
    QFETCH(QString, gravada);
    QFETCH(QString, comeco);

    IdaEVolta c;
    c.executa(u"drop table logs"_s);
    c.executa(u"create table logs (lancamento integer generated by default as identity, usuario "
              "varchar(100), datahora timestamp, tabela varchar(50), situacao varchar(%1), "
              "outrasinfo varchar(%2), constraint pk_logs primary key (lancamento))"_s.arg(situacao)
                  .arg(outras));
    c.pessoa(1, u"MARIA DA SILVA"_s,
             {{u"dtnascimento"_s, u"1980-05-17"_s}, {u"fone"_s, u"11 3333-0000"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    c.executa(u"update pessoas set fone = '11 5555-0000' where codigo = 1"_s);
    TrabalhoTablet(c.arquivoTablet())
        .alteraPessoa(1, IdaEVolta::salvo({{u"fone"_s, u"11 98888-7777"_s}}));

    QCOMPARE(c.importa(), u"ok"_s);
    QCOMPARE(c.valorHost(u"select fone from pessoas where codigo = 1"_s), u"11 98888-7777"_s);
    QCOMPARE(c.conflitos().size(), 1);
    const QList<QStringList> linhas = c.linhasHost(
        u"select situacao, outrasinfo from logs where outrasinfo containing 'tablet' or "
        "outrasinfo starting with 'Conflito' or situacao = 'Conflito'"_s);
    QCOMPARE(linhas.size(), 1);
    QCOMPARE(linhas.first().at(0), gravada);
    QVERIFY2(linhas.first().at(1).startsWith(comeco), qPrintable(linhas.first().at(1)));
    QVERIFY(linhas.first().at(1).size() <= outras);
    // Both values, as far as they go.
    QVERIFY2(linhas.first().at(1).contains(u"\"1"_s) && linhas.first().at(1).count(u'"') == 4,
             qPrintable(linhas.first().at(1)));
}

// Two exports before the tablet syncs: it works on the first file, and a host correction made
// between the two stays (the tablet did not change that column since the file it had).
void TstIdaEVolta::tabletNoArquivoAnterior()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s,
             {{u"dtnascimento"_s, u"1980-05-17"_s}, {u"fone"_s, u"11 1111-1111"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    const QByteArray primeiro = LeArquivo(c.arquivoTablet());
    c.executa(u"update pessoas set fone = '11 2222-2222' where codigo = 1"_s);
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    QVERIFY(LeArquivo(c.arquivoTablet()) != primeiro);

    // The tablet never took the second file: it sends its work on the first.
    c.servidor().grava(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns), primeiro);
    TrabalhoTablet(c.arquivoTablet())
        .alteraPessoa(1, IdaEVolta::salvo({{u"nome"_s, u"MARIA DA SILVA SOUZA"_s}}));

    QCOMPARE(c.importa(), u"ok"_s);
    QCOMPARE(c.linhasHost(u"select nome, fone from pessoas"_s),
             (QList<QStringList>{{u"MARIA DA SILVA SOUZA"_s, u"11 2222-2222"_s}}));
    QCOMPARE(c.conflitos(), QStringList());
    QVERIFY(c.painel.log.first().startsWith(u"O tablet partiu do arquivo enviado em "_s));
}

// A tablet still on a file an earlier version sent (no stamp): it is compared with the kept file
// its unsaved records agree with, so a host correction of a column the agent left stays.
void TstIdaEVolta::arquivoSemMarcaComparadoComOEnviado()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s,
             {{u"dtnascimento"_s, u"1980-05-17"_s}, {u"fone"_s, u"11 1111-1111"_s}});
    c.pessoa(2, u"JOSÉ PEREIRA"_s, {{u"dtnascimento"_s, u"1975-03-02"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    for (const QString &arquivo : {c.arquivoTablet(), c.copiaEnviada()})
        ArquivoSqlite(arquivo).executa(u"drop table IntegradorGeracao"_s);
    c.executa(u"update pessoas set fone = '11 2222-2222' where codigo = 1"_s);
    TrabalhoTablet(c.arquivoTablet())
        .alteraPessoa(1, IdaEVolta::salvo({{u"nome"_s, u"MARIA DA SILVA SOUZA"_s}}));

    QCOMPARE(c.importa(), u"ok"_s);
    QCOMPARE(c.linhasHost(u"select nome, fone from pessoas where codigo = 1"_s),
             (QList<QStringList>{{u"MARIA DA SILVA SOUZA"_s, u"11 2222-2222"_s}}));
    QCOMPARE(c.conflitos(), QStringList());
    QVERIFY2(c.painel.log.first().startsWith(u"Arquivo do tablet sem a marca do envio: "_s),
             qPrintable(c.painel.log.first()));
}

// Batch runs a day apart send a fresh file each time; the tablet, without signal, works on the
// first and sends it: what the host corrected in between stays, and the same work received by
// the next batch run changes nothing more.
void TstIdaEVolta::loteComTabletNoArquivoAnterior()
{
    const QString cns = u"700000000000011"_s;
    CenarioLote c;
    c.agente(1, u"Ana"_s, cns);
    c.arquivoTablet(1, cns, u"NOVA DA ANA"_s);
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    const QString noServidor = c.servidor().caminho(ServidorFtp::arquivoDoAgente(cns));
    const QByteArray primeiro = LeArquivo(noServidor);
    // The agent's registered person, in the file sent.
    const QString codigo = ArquivoSqlite(noServidor).valor(u"select min(codigo) from pessoas"_s);
    QVERIFY(!codigo.isEmpty());

    c.executa(u"update pessoas set fone = '11 2222-2222' where codigo = %1"_s.arg(codigo));
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QVERIFY(LeArquivo(noServidor) != primeiro);

    c.servidor().grava(ServidorFtp::arquivoDoAgente(cns), primeiro);
    TrabalhoTablet(noServidor)
        .alteraPessoa(codigo.toInt(), {{u"nome"_s, u"NOVA DA ANA SOUZA"_s},
                                       {u"DataLanc"_s, Lanc},
                                       {u"usuario"_s, CenarioLote::Login(1)}});
    const QByteArray trabalho = LeArquivo(noServidor);
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    const QString pessoa = u"select nome, fone from pessoas where codigo = %1"_s.arg(codigo);
    QCOMPARE(c.linhasHost(pessoa), QStringList{u"NOVA DA ANA SOUZA|11 2222-2222"_s});
    QVERIFY(c.painel.log.filter(u"Conflito"_s).isEmpty());

    // The same work again, after the host corrected the name.
    c.executa(u"update pessoas set nome = 'NOVA DA ANA DE SOUZA' where codigo = %1"_s.arg(codigo));
    c.servidor().grava(ServidorFtp::arquivoDoAgente(cns), trabalho);
    const QString pessoas = c.valorHost(u"select count(*) from pessoas"_s);
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QCOMPARE(c.linhasHost(pessoa), QStringList{u"NOVA DA ANA DE SOUZA|11 2222-2222"_s});
    QCOMPARE(c.valorHost(u"select count(*) from pessoas"_s), pessoas);
}

// The server renamed the new file into place but its reply was lost: the program cannot tell
// whether the tablet got it, keeps it, and the file the tablet sends back decides.
void TstIdaEVolta::respostaDaRenomeacaoPerdida()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s,
             {{u"dtnascimento"_s, u"1980-05-17"_s}, {u"fone"_s, u"11 1111-1111"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    const QByteArray primeiro = LeArquivo(c.copiaEnviada());
    c.executa(u"update pessoas set fone = '11 2222-2222' where codigo = 1"_s);
    c.servidor().defineFalhas({u"perde-resposta=RNTO"_s});
    QCOMPARE(c.exporta(todos()), u"problemas ao enviar base de dados"_s);
    c.servidor().defineFalhas({});
    const QByteArray segundo = LeArquivo(c.arquivoTablet());
    QVERIFY(segundo != primeiro);
    QVERIFY(LeArquivo(c.copiaEnviada()) == primeiro);

    // The tablet took the second file; the host corrects the phone once more.
    TrabalhoTablet(c.arquivoTablet())
        .alteraPessoa(1, IdaEVolta::salvo({{u"nome"_s, u"MARIA DA SILVA SOUZA"_s}}));
    c.executa(u"update pessoas set fone = '11 3333-3333' where codigo = 1"_s);

    QCOMPARE(c.importa(), u"ok"_s);
    QCOMPARE(c.linhasHost(u"select nome, fone from pessoas"_s),
             (QList<QStringList>{{u"MARIA DA SILVA SOUZA"_s, u"11 3333-3333"_s}}));
    QCOMPARE(c.conflitos(), QStringList());
    QVERIFY2(
        c.painel.log.first().contains(u"de cujo envio não se soube o fim, chegou ao servidor"_s),
        qPrintable(c.painel.log.first()));
    // Known now to have reached the tablet: the last file sent, and the first one goes.
    QVERIFY(LeArquivo(c.copiaEnviada()) == segundo);
    QCOMPARE(QDir(QDir(c.ambiente().pasta()).filePath(u"Enviados"_s)).entryList(QDir::Files),
             QStringList{NomeArquivo});
    // The tablet's file was one the program sent, with work on it.
    Historico h(c.ambiente().configuracao());
    h.abre(Historico::Modo::Leitura);
    QVERIFY(h.ultimoTrabalho(IdaEVolta::Cns).isValid());
}

// The same tablet work received twice (the server's file again, then the received copy by the
// operator) writes nothing more and undoes no host edit made since; the newborn registered
// without a card, and her visit, are in the host once although a clerk corrected her name.
void TstIdaEVolta::mesmoTrabalhoDuasVezes()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s,
             {{u"dtnascimento"_s, u"1980-05-17"_s}, {u"fone"_s, u"11 1111-1111"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    {
        TrabalhoTablet tablet(c.arquivoTablet());
        tablet.alteraPessoa(1, IdaEVolta::salvo({{u"fone"_s, u"11 2222-2222"_s}}));
        const int bebe = tablet.pessoa(IdaEVolta::salvo({{u"nome"_s, u"BEBE DE MARIA"_s},
                                                         {u"cartaosus"_s, QString()},
                                                         {u"DtNascimentoT"_s, u"2024/01/10"_s},
                                                         {u"Area"_s, u"1"_s},
                                                         {u"MicroArea"_s, u"1"_s}}));
        tablet.visita(bebe, {{u"Data"_s, u"2024/01/12"_s}, {u"DataLanc"_s, Lanc}}, {3});
        tablet.condicoesSaude(bebe, {{u"Gestante"_s, u"Não"_s}});
    }
    QCOMPARE(c.importa(), u"ok"_s);
    const QString codigoBebe =
        c.valorHost(u"select codigo from pessoas where nome = 'BEBE DE MARIA'"_s);
    QVERIFY(!codigoBebe.isEmpty());

    // The clerk names the newborn and corrects the mother's phone.
    c.executa(
        u"update pessoas set nome = 'ANA BEATRIZ DA SILVA' where codigo = %1"_s.arg(codigoBebe));
    c.executa(u"update pessoas set fone = '11 3333-3333' where codigo = 1"_s);
    const QStringList antes = c.retrato();
    const auto conta = [&](const QString &tabela) {
        return c.valorHost(u"select count(*) from "_s + tabela);
    };
    const QStringList tabelas{u"pessoas"_s,   u"familias"_s, u"pessoascondsaude"_s, u"faa"_s,
                              u"faaproced"_s, u"triagens"_s, u"faamotvisitas"_s,    u"logs"_s};
    QStringList contagens;
    for (const QString &t : tabelas)
        contagens << conta(t);

    const QDir recebidos(QDir(c.ambiente().pasta()).filePath(u"Recebidos"_s));
    const QString copia = recebidos.filePath(recebidos.entryList({u"*.db"_s}, QDir::Files).first());
    QCOMPARE(c.importa(), u"ok"_s);
    QCOMPARE(ImportaArquivo(c.dm(), c.painel, IdaEVolta::Cns, copia).texto(), u"ok"_s);

    QCOMPARE(c.retrato(), antes);
    QStringList depois;
    for (const QString &t : tabelas)
        depois << conta(t);
    QCOMPARE(depois, contagens);
    QCOMPARE(c.valorHost(u"select count(*) from faa where codpessoa = %1"_s.arg(codigoBebe)),
             u"1"_s);
    QCOMPARE(c.conflitos(), QStringList());
}

// A visit to a person of the file sent goes to her host code after the host changed her card
// and name; a visit whose person nobody knows is set aside, never dropped.
void TstIdaEVolta::visitaDePessoaRenomeadaNoQuelo()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s,
             {{u"dtnascimento"_s, u"1980-05-17"_s}, {u"cartaosus"_s, u"700000000000101"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    c.executa(u"update pessoas set nome = 'MARIA SOUZA', cartaosus = '700000000000199' "
              "where codigo = 1"_s);
    {
        TrabalhoTablet tablet(c.arquivoTablet());
        tablet.visita(1, {{u"Data"_s, u"2024/01/12"_s}, {u"DataLanc"_s, Lanc}});
        tablet.domicilio(1, IdaEVolta::salvo({{u"Lixo"_s, u"Coletado"_s}}));
        const int estranha = tablet.pessoa({{u"nome"_s, u"NINGUÉM"_s},
                                            {u"DtNascimentoT"_s, u"1970/01/01"_s},
                                            {u"DataLanc"_s, QVariant()}});
        tablet.visita(estranha, {{u"Data"_s, u"2024/01/12"_s}, {u"DataLanc"_s, Lanc}});
    }

    QCOMPARE(c.importa(), u"ok, 1 registro separado (veja a lista de problemas)"_s);
    QCOMPARE(c.valorHost(u"select count(*) from faa where codpessoa = 1"_s), u"1"_s);
    QCOMPARE(c.valorHost(u"select count(*) from faa"_s), u"1"_s);
    QCOMPARE(c.valorHost(u"select destinolixo from familias where codigo = 1"_s), u"Coletado"_s);
    QVERIFY2(c.painel.problemas.join(u'\n').contains(u"Pessoa não encontrada no Quelo"_s),
             qPrintable(c.painel.problemas.join(u'\n')));
}

// A record set aside stops waiting once a later run writes it, from a new file of the tablet.
void TstIdaEVolta::separadoDeixaDeEsperarQuandoGravado()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s, {{u"dtnascimento"_s, u"1980-05-17"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    TrabalhoTablet(c.arquivoTablet())
        .alteraPessoa(1, IdaEVolta::salvo({{u"MicroArea"_s, u"3A"_s}}));
    QCOMPARE(c.importa(), u"ok, 1 registro separado (veja a lista de problemas)"_s);
    const auto pendentes = [&] {
        Historico h(c.ambiente().configuracao());
        h.abre(Historico::Modo::Leitura);
        return h.separadosPendentes(IdaEVolta::Cns);
    };
    QCOMPARE(pendentes(), 1);

    TrabalhoTablet(c.arquivoTablet()).alteraPessoa(1, IdaEVolta::salvo({{u"MicroArea"_s, u"3"_s}}));
    QCOMPARE(c.importa(), u"ok"_s);
    QCOMPARE(c.valorHost(u"select microarea from pessoas where codigo = 1"_s), u"3"_s);
    QCOMPARE(pendentes(), 0);
}

// "Transferir" never replaces a server file holding tablet work nobody received; once it is
// received, it does.
void TstIdaEVolta::exportacaoNaoSubstituiTrabalhoNaoRecebido()
{
    IdaEVolta c;
    c.pessoa(1, u"MARIA DA SILVA"_s, {{u"dtnascimento"_s, u"1980-05-17"_s}});
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    TrabalhoTablet(c.arquivoTablet())
        .alteraPessoa(1, IdaEVolta::salvo({{u"fone"_s, u"11 2222-2222"_s}}));
    const QByteArray doTablet = LeArquivo(c.arquivoTablet());

    c.painel.mensagens.clear();
    QCOMPARE(c.exporta(todos()), TextoTrabalhoNaoRecebido);
    QVERIFY(LeArquivo(c.arquivoTablet()) == doTablet);
    QCOMPARE(c.painel.mensagens.size(), 1);
    QCOMPARE(c.painel.mensagens.first().texto, TextoTrabalhoNaoRecebido);

    QCOMPARE(c.importa(), u"ok"_s);
    QCOMPARE(c.exporta(todos()), u"ok"_s);
    QVERIFY(LeArquivo(c.arquivoTablet()) != doTablet);
    QCOMPARE(c.valorHost(u"select fone from pessoas where codigo = 1"_s), u"11 2222-2222"_s);
}

QTEST_GUILESS_MAIN(TstIdaEVolta)
#include "tst_idaevolta.moc"
