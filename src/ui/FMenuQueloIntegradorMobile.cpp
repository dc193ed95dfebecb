#include "ui/FMenuQueloIntegradorMobile.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "ui/CaixaMensagem.h"
#include "ui/IconePrograma.h"
#include "ui/MaskEdit.h"
#include "ui/PainelJanela.h"
#include "ui/RelatorioErros.h"
#include "ui/Versao.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A control named as the window's code and guides name it.
template <typename T, typename... Args> T *cria(const QString &nome, Args &&...args)
{
    auto *w = new T(std::forward<Args>(args)...);
    w->setObjectName(nome);
    return w;
}

QLabel *rotulo(const QString &nome, const QString &texto)
{
    return cria<QLabel>(nome, texto);
}

QPushButton *botao(const QString &nome, const QString &texto)
{
    return cria<QPushButton>(nome, texto);
}

QCheckBox *opcao(const QString &nome, const QString &texto)
{
    auto *c = cria<QCheckBox>(nome, texto);
    // Only a login enables them.
    c->setEnabled(false);
    return c;
}

QPlainTextEdit *memo(const QString &nome)
{
    auto *m = cria<QPlainTextEdit>(nome);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}

QProgressBar *gauge(const QString &nome)
{
    auto *g = cria<QProgressBar>(nome);
    g->setRange(0, 100);
    g->setValue(0);
    return g;
}

void negrito(QLabel *rotulo)
{
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
}

bool ehEnter(const QKeyEvent *tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

} // namespace

TFMenuQueloIntegradorMobile::TFMenuQueloIntegradorMobile(QWidget *parent)
    : QWidget(parent), m_painel(std::make_unique<PainelJanela>(*this))
{
    setObjectName(u"FMenuQueloIntegradorMobile"_s);
    // Where Tahoma is missing, a condensed face keeps the captions in the window's width.
    QFont fonte(u"Tahoma"_s, 8);
    fonte.setFamilies({u"Tahoma"_s, u"DejaVu Sans Condensed"_s, u"Liberation Sans Narrow"_s});
    setFont(fonte);
    setWindowTitle(TituloAplicacao);
    setWindowIcon(IconePrograma());
    montaControles();
    montaBandeja();
    // Logged out until a login, even if the first showing fails before it gets that far.
    DesabilitaItens();
    defineOrdemTab();
    ligaEventos();

    resize(691, 540);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    // Keyboard preview: the window sees every key of its controls first (not of the tray's
    // menu, where Enter chooses the item).
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w != PopupMenu1)
            w->installEventFilter(this);
    }
}

TFMenuQueloIntegradorMobile::~TFMenuQueloIntegradorMobile() = default;

void TFMenuQueloIntegradorMobile::montaControles()
{
    PageControl1 = cria<QTabWidget>(u"PageControl1"_s);
    montaTSUnico();
    montaTSTodos();
    TSProblemas = cria<QWidget>(u"TSProblemas"_s);
    MProblemas = memo(u"MProblemas"_s);
    MProblemas->setReadOnly(true);
    auto *problemas = new QVBoxLayout(TSProblemas);
    problemas->setContentsMargins(0, 0, 0, 0);
    problemas->addWidget(MProblemas);
    montaTSOpcoes();
    montaTSConexao();

    PageControl1->addTab(TSUnico, u"Selecionar um ACS"_s);
    PageControl1->addTab(TSTodos, u"Selecionar todos os ACS"_s);
    PageControl1->addTab(TSProblemas, u"ACS com problemas de recebimento"_s);
    PageControl1->addTab(TSOpcoes, u"Opções"_s);
    PageControl1->addTab(TSConexao, u"Conexão"_s);
    PageControl1->setCurrentWidget(TSUnico);
    mostraConexao(false);
    PageControl1->setFixedHeight(190);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(montaTopo());
    layout->addWidget(PageControl1);
    layout->addWidget(montaRodape(), 1);
}

QWidget *TFMenuQueloIntegradorMobile::montaTopo()
{
    Label1 = rotulo(u"Label1"_s, u"Usuário:"_s);
    EUsuario = cria<QLineEdit>(u"EUsuario"_s);
    Label2 = rotulo(u"Label2"_s, u"Senha:"_s);
    ESenha = cria<QLineEdit>(u"ESenha"_s);
    ESenha->setEchoMode(QLineEdit::Password);
    BValidar = botao(u"BValidar"_s, u"Login"_s);
    Button1 = botao(u"Button1"_s, u"Iniciar com o Windows"_s);
    Button2 = botao(u"Button2"_s, u"Parar de iniciar com o Windows"_s);
    EUsuario->setFixedWidth(100);
    ESenha->setFixedWidth(100);

    auto *topo = new QWidget;
    auto *l = new QHBoxLayout(topo);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Label1);
    l->addWidget(EUsuario);
    l->addWidget(Label2);
    l->addWidget(ESenha);
    l->addWidget(BValidar);
    l->addStretch(1);
    l->addWidget(Button1);
    l->addWidget(Button2);
    return topo;
}

void TFMenuQueloIntegradorMobile::montaTSUnico()
{
    TSUnico = cria<QWidget>(u"TSUnico"_s);
    Label3 = rotulo(u"Label3"_s, u"Profissional:"_s);
    ECodProfissional = cria<QLineEdit>(u"ECodProfissional"_s);
    ECodProfissional->setFixedWidth(80);
    SPProfissional = cria<QToolButton>(u"SPProfissional"_s);
    // A speed button: clicking it leaves the focus where it was.
    SPProfissional->setFocusPolicy(Qt::NoFocus);
    SPProfissional->setAutoRaise(true);
    SPProfissional->setIcon(
        QIcon::fromTheme(u"edit-find"_s, style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    LNomeProfissional = rotulo(u"LNomeProfissional"_s, u"LNomeProfissional"_s);
    negrito(LNomeProfissional);
    LNomeProfissional->setFixedSize(420, 18);
    Label6 = rotulo(u"Label6"_s, u"CNS:"_s);
    LCns = rotulo(u"LCns"_s, u"____"_s);
    negrito(LCns);
    Label4 = rotulo(u"Label4"_s, u"De:"_s);
    MEDataInicial = cria<MaskEdit>(u"MEDataInicial"_s, u"99/99/9999"_s);
    Label5 = rotulo(u"Label5"_s, u"Até:"_s);
    MEDataFinal = cria<MaskEdit>(u"MEDataFinal"_s, u"99/99/9999"_s);
    MEDataInicial->setFixedWidth(80);
    MEDataFinal->setFixedWidth(80);
    BTransferirParaMobile =
        botao(u"BTransferirParaMobile"_s, u"Transferir do Quelo e enviar para Nuvem"_s);
    BBaixarArquivoFtp = botao(u"BBaixarArquivoFtp"_s, u"Baixar da Nuvem e receber no Quelo"_s);

    auto *grade = new QGridLayout;
    grade->addWidget(Label3, 0, 0);
    auto *codigo = new QHBoxLayout;
    codigo->addWidget(ECodProfissional);
    codigo->addWidget(SPProfissional);
    codigo->addWidget(LNomeProfissional);
    codigo->addStretch(1);
    grade->addLayout(codigo, 0, 1);
    grade->addWidget(Label6, 1, 0);
    grade->addWidget(LCns, 1, 1);
    auto *datas = new QHBoxLayout;
    grade->addWidget(Label4, 2, 0);
    datas->addWidget(MEDataInicial);
    datas->addSpacing(16);
    datas->addWidget(Label5);
    datas->addWidget(MEDataFinal);
    datas->addStretch(1);
    grade->addLayout(datas, 2, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BTransferirParaMobile);
    botoes->addWidget(BBaixarArquivoFtp);
    botoes->addStretch(1);

    auto *l = new QVBoxLayout(TSUnico);
    l->addLayout(grade);
    l->addSpacing(8);
    l->addLayout(botoes);
    l->addStretch(1);
}

void TFMenuQueloIntegradorMobile::montaTSTodos()
{
    TSTodos = cria<QWidget>(u"TSTodos"_s);
    GBAgendamento = cria<QGroupBox>(u"GBAgendamento"_s, u"Agendamento"_s);
    Label7 = rotulo(u"Label7"_s, u"Horário:"_s);
    Label8 = rotulo(u"Label8"_s, u"Horário:"_s);
    Label9 = rotulo(u"Label9"_s, u"Horário:"_s);
    MEHorario1 = cria<MaskEdit>(u"MEHorario1"_s, u"99:99"_s);
    MEHorario2 = cria<MaskEdit>(u"MEHorario2"_s, u"99:99"_s);
    MEHorario3 = cria<MaskEdit>(u"MEHorario3"_s, u"99:99"_s);
    BGravar = botao(u"BGravar"_s, u"Gravar Agendamento"_s);
    auto *agenda = new QGridLayout(GBAgendamento);
    int linha = 0;
    for (auto [r, h] : {std::pair{Label7, MEHorario1}, std::pair{Label8, MEHorario2},
                        std::pair{Label9, MEHorario3}}) {
        h->setFixedWidth(50);
        agenda->addWidget(r, linha, 0);
        agenda->addWidget(h, linha++, 1);
    }
    agenda->addWidget(BGravar, linha, 0, 1, 2);

    BBaixarNuvemTodos = botao(u"BBaixarNuvemTodos"_s, u"Baixar da Nuvem e receber no Quelo   /   "
                                                      u"Enviar do Quelo para a Nuvem Atualizado"_s);
    LSituacao = rotulo(u"LSituacao"_s, u"..."_s);

    auto *direita = new QVBoxLayout;
    direita->addWidget(BBaixarNuvemTodos);
    direita->addWidget(LSituacao);
    direita->addStretch(1);
    auto *l = new QHBoxLayout(TSTodos);
    l->addWidget(GBAgendamento);
    l->addLayout(direita, 1);
}

void TFMenuQueloIntegradorMobile::montaTSOpcoes()
{
    TSOpcoes = cria<QWidget>(u"TSOpcoes"_s);
    CBIncluirTodasAreas = opcao(u"CBIncluirTodasAreas"_s, u"Inluir todas as Áreas"_s);
    CBIncluirTodasMicro = opcao(u"CBIncluirTodasMicro"_s, u"Inluir todas as Micro Areas"_s);
    CBCartaoSusTodos = opcao(u"CBCartaoSusTodos"_s, u"Todos os Cartões"_s);
    CBCartaoSus7 = opcao(u"CBCartaoSus7"_s, u"Cartão SUS 7..."_s);
    CBCartaoSus8 = opcao(u"CBCartaoSus8"_s, u"Cartão SUS 8..."_s);
    CBCartaoSusBranco = opcao(u"CBCartaoSusBranco"_s, u"Em Branco"_s);
    CBCartaoSusBloqAlt = opcao(u"CBCartaoSusBloqAlt"_s, u"Bloquear Alteração"_s);
    CBCartaoSusBloqInc = opcao(u"CBCartaoSusBloqInc"_s, u"Bloquear Inclusão"_s);
    BGravarDados = botao(u"BGravarDados"_s, u"Gravar"_s);

    auto *grade = new QGridLayout;
    grade->addWidget(CBIncluirTodasAreas, 0, 0);
    grade->addWidget(CBIncluirTodasMicro, 1, 0);
    grade->addWidget(CBCartaoSusTodos, 0, 1);
    grade->addWidget(CBCartaoSus7, 1, 1);
    grade->addWidget(CBCartaoSus8, 2, 1);
    grade->addWidget(CBCartaoSusBranco, 3, 1);
    grade->addWidget(CBCartaoSusBloqAlt, 0, 2);
    grade->addWidget(CBCartaoSusBloqInc, 1, 2);
    grade->setColumnStretch(3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BGravarDados);
    botoes->addStretch(1);
    auto *l = new QVBoxLayout(TSOpcoes);
    l->addLayout(grade);
    l->addStretch(1);
    l->addLayout(botoes);
}

void TFMenuQueloIntegradorMobile::montaTSConexao()
{
    TSConexao = cria<QWidget>(u"TSConexao"_s);
    Label10 = rotulo(u"Label10"_s, u"User:"_s);
    EUser = cria<QLineEdit>(u"EUser"_s);
    Label11 = rotulo(u"Label11"_s, u"Password:"_s);
    EPassword = cria<QLineEdit>(u"EPassword"_s);
    EPassword->setEchoMode(QLineEdit::Password);
    Label12 = rotulo(u"Label12"_s, u"Host:"_s);
    EHost = cria<QLineEdit>(u"EHost"_s);
    BGravarConexao = botao(u"BGravarConexao"_s, u"Gravar"_s);
    Button3 = botao(u"Button3"_s, u"Criar e subir arquivo de senhas para acesso ao FTP"_s);
    Button3->setToolTip(u"Cria arquivo com informações sobre hosts, usuarios e senhas de acesso "
                        u"e sobe para ficar disponível para os tablets baixarem"_s);
    Memo2 = memo(u"Memo2"_s);
    Memo2->setVisible(false);

    auto *grade = new QGridLayout;
    grade->addWidget(Label10, 0, 0);
    grade->addWidget(EUser, 0, 1);
    grade->addWidget(Label11, 1, 0);
    grade->addWidget(EPassword, 1, 1);
    grade->addWidget(Label12, 2, 0);
    grade->addWidget(EHost, 2, 1);
    grade->setColumnStretch(2, 1);
    for (QLineEdit *e : {EUser, EPassword, EHost})
        e->setFixedWidth(260);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BGravarConexao);
    botoes->addWidget(Button3);
    botoes->addStretch(1);
    auto *l = new QVBoxLayout(TSConexao);
    l->addLayout(grade);
    l->addLayout(botoes);
    l->addWidget(Memo2);
    l->addStretch(1);
}

QWidget *TFMenuQueloIntegradorMobile::montaRodape()
{
    Gauge2 = gauge(u"Gauge2"_s);
    Gauge1 = gauge(u"Gauge1"_s);
    LFtp = rotulo(u"LFtp"_s, QString());
    Memo1 = memo(u"Memo1"_s);
    Memo1->setReadOnly(true);

    auto *rodape = new QWidget;
    auto *l = new QVBoxLayout(rodape);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Gauge2);
    l->addWidget(Gauge1);
    l->addWidget(LFtp);
    l->addWidget(Memo1, 1);
    return rodape;
}

void TFMenuQueloIntegradorMobile::defineOrdemTab()
{
    // The window's order, with each page's controls where the page control stands.
    const QList<QWidget *> ordem = {
        EUsuario,
        ESenha,
        BValidar,
        Memo1,
        PageControl1,
        ECodProfissional,
        MEDataInicial,
        MEDataFinal,
        BTransferirParaMobile,
        BBaixarArquivoFtp,
        MEHorario1,
        MEHorario2,
        MEHorario3,
        BGravar,
        BBaixarNuvemTodos,
        MProblemas,
        CBIncluirTodasAreas,
        CBIncluirTodasMicro,
        CBCartaoSusTodos,
        CBCartaoSus7,
        CBCartaoSus8,
        CBCartaoSusBranco,
        CBCartaoSusBloqAlt,
        CBCartaoSusBloqInc,
        BGravarDados,
        EUser,
        EPassword,
        EHost,
        BGravarConexao,
        Button3,
        Button1,
        Button2,
    };
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

void TFMenuQueloIntegradorMobile::ligaEventos()
{
    const auto liga = [this](QPushButton *b, void (TFMenuQueloIntegradorMobile::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { executa([&] { (this->*handler)(); }); });
    };
    liga(BValidar, &TFMenuQueloIntegradorMobile::BValidarClick);
    liga(BTransferirParaMobile, &TFMenuQueloIntegradorMobile::BTransferirParaMobileClick);
    liga(BBaixarArquivoFtp, &TFMenuQueloIntegradorMobile::BBaixarArquivoFtpClick);
    liga(BGravar, &TFMenuQueloIntegradorMobile::BGravarClick);
    liga(BGravarDados, &TFMenuQueloIntegradorMobile::BGravarDadosClick);
    liga(BGravarConexao, &TFMenuQueloIntegradorMobile::BGravarConexaoClick);
    liga(Button3, &TFMenuQueloIntegradorMobile::Button3Click);
    liga(BBaixarNuvemTodos, &TFMenuQueloIntegradorMobile::BBaixarNuvemTodosClick);
    liga(Button1, &TFMenuQueloIntegradorMobile::Button1Click);
    liga(Button2, &TFMenuQueloIntegradorMobile::Button2Click);
    connect(SPProfissional, &QToolButton::clicked, this,
            [this] { executa([this] { SPProfissionalClick(); }); });
    connect(CBCartaoSusTodos, &QCheckBox::toggled, this,
            [this] { executa([this] { CBCartaoSusTodosClick(); }); });
}

void TFMenuQueloIntegradorMobile::conecta(TDM &dm, TFProcura &procura)
{
    m_dm = &dm;
    m_procura = &procura;
}

TDM &TFMenuQueloIntegradorMobile::DM() const
{
    Q_ASSERT(m_dm);
    return *m_dm;
}

TFProcura &TFMenuQueloIntegradorMobile::FProcura() const
{
    Q_ASSERT(m_procura);
    return *m_procura;
}

Painel &TFMenuQueloIntegradorMobile::painel() const
{
    return *m_painel;
}

void TFMenuQueloIntegradorMobile::mostraConexao(bool visivel)
{
    PageControl1->setTabVisible(PageControl1->indexOf(TSConexao), visivel);
}

bool TFMenuQueloIntegradorMobile::tomaMarca(std::optional<OperacaoEmAndamento> &marca,
                                            const QString &descricao)
{
    try {
        marca.emplace(descricao);
        return true;
    } catch (const Erro &e) {
        CaixaMensagem::mostra(this, e.mensagem(), QString(), Painel::Icone::Aviso);
        return false;
    }
}

void TFMenuQueloIntegradorMobile::mensagem(const QString &texto)
{
    CaixaMensagem::mostra(this, texto, TituloAplicacao, Painel::Icone::Nenhum);
}

void TFMenuQueloIntegradorMobile::mostraErroDigitado(const QString &texto)
{
    CaixaMensagem::mostra(this, texto, u"Erro, verifique os dados digitados."_s,
                          Painel::Icone::Erro);
}

void TFMenuQueloIntegradorMobile::desfazTransacaoHost()
{
    if (!m_dm || !m_dm->IBTransaction.inTransaction())
        return;
    // The error being handled is what the operator must see, not a second one from a
    // rollback on the same broken connection.
    try {
        m_dm->IBTransaction.rollback();
    } catch (const Erro &) {
    }
}

void TFMenuQueloIntegradorMobile::relataErro(const std::exception &erro)
{
    // The one-operation mark was released on the way out: no run is left holding the host
    // transaction, so what the failed handler left in it goes.
    if (!OperacaoEmAndamento::ativa())
        desfazTransacaoHost();
    RelataErro(erro);
}

bool TFMenuQueloIntegradorMobile::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (ehEnter(tecla)) {
            // Enter moves on like Tab, in every control.
            focusNextChild();
            return true;
        }
        if (objeto == ECodProfissional && tecla->key() == Qt::Key_F2) {
            executa([this] { SPProfissionalClick(); });
            return true;
        }
    } else if (evento->type() == QEvent::FocusOut) {
        const auto *foco = static_cast<QFocusEvent *>(evento);
        // Leaving a field means moving to another control of the window; a box or another
        // window taking the focus, or the field being disabled, is not leaving it.
        const bool saiu = foco->reason() != Qt::ActiveWindowFocusReason &&
                          foco->reason() != Qt::PopupFocusReason &&
                          static_cast<QWidget *>(objeto)->isEnabled();
        if (saiu && objeto == ECodProfissional)
            executa([this] { ECodProfissionalExit(); });
        else if (saiu && objeto == MEDataInicial)
            executa([this] { MEDataInicialExit(); });
        else if (saiu && objeto == MEDataFinal)
            executa([this] { MEDataFinalExit(); });
    }
    return QWidget::eventFilter(objeto, evento);
}

void TFMenuQueloIntegradorMobile::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Only a real showing of a hidden window, not the system restoring a minimised one.
    if (!evento->spontaneous() && m_dm)
        executa([this] { FormShow(); });
}
