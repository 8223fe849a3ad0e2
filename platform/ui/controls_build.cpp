// Controls built from dialog templates.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QMouseEvent>
#include <QPointer>
#include <QApplication>
#include <QFocusEvent>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVariant>

#include <cstdint>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/res/ui_resource.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/time_field.h"
#include "platform/ui/controls_internal.h"
#include "platform/ui/dialog.h"

namespace ui {
using namespace control_parts;

namespace {

// A slider that knows its window and where the drag of its thumb began, so that a drag whose
// release never comes can be put back (EndHeldControls).
class TrackedSlider : public QSlider {
 public:
  TrackedSlider(Qt::Orientation o, QWidget* parent, Window* host, int id) : QSlider(o, parent), host(host), id(id) {}
  Window* host;
  int id;
  int trackFrom = 0;
};

}  // namespace

void control_parts::EndHeldControls(QWidget* top) {
  // A thumb's drag first: put back without a word, its release notice would move what the
  // thumb stands for.
  for (QSlider* found : top->findChildren<QSlider*>()) {
    auto* s = dynamic_cast<TrackedSlider*>(found);
    if (s == nullptr || !s->isSliderDown() || s->window() != top) continue;
    {
      const QSignalBlocker quiet(s);
      s->setSliderDown(false);
      s->setValue(s->trackFrom);
    }
    s->update();
    SendNotify(s->host, s->id, TB_CANCELTRACK);
  }
  // Then every control that acts again while its button is held (the groove of a slider, the
  // arrows and the groove of a scroll bar, the arrows of a spin box or a time field, a tab
  // strip's scroll arrows, any button that repeats): it gets the release it missed, let go
  // outside it, as the user's own release there would end it. The steps it made stay; no click
  // follows (one needs the release over the control), and nothing else hears of the release.
  // (A control not pressed takes the release as nothing.)
  std::vector<QPointer<QWidget>> repeaters;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    if (w->window() != top || !w->isEnabled()) continue;
    if (qobject_cast<QAbstractSlider*>(w) != nullptr || qobject_cast<QAbstractSpinBox*>(w) != nullptr) {
      repeaters.emplace_back(w);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w); b != nullptr && b->autoRepeat() && b->isDown()) {
      repeaters.emplace_back(w);
    }
  }
  for (const QPointer<QWidget>& w : repeaters) {
    if (w == nullptr) continue;  // (what an earlier one did removed it)
    const QPointF outside(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, w->mapToGlobal(outside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // A control that tells of its thumb's release may take the drag back while this is set (the
    // page scroll bar does).
    w->setProperty("qlmReleaseTaken", true);
    // Straight to the control: the program's filters would take it for a release of the user's.
    static_cast<QObject*>(w.data())->event(&release);
    if (w != nullptr) w->setProperty("qlmReleaseTaken", QVariant());
  }
}

namespace {

// A combo box that tells when its list opens and closes.
class ComboBox : public QComboBox {
 public:
  ComboBox(Window* host, int id, QWidget* parent) : QComboBox(parent), host_(host), id_(id) {}
  // The template's width is the least a list of choices gets; it still widens to its entries,
  // which the dialog adds after the template is built.
  void SetLeastWidth(int w) {
    least_ = w;
    updateGeometry();
  }
  QSize sizeHint() const override { return Least(QComboBox::sizeHint()); }
  // A list of choices is never narrower than its widest entry (up to its greatest width).
  QSize minimumSizeHint() const override {
    return Least(isEditable() ? QComboBox::minimumSizeHint() : QComboBox::sizeHint());
  }
  void showPopup() override {
    SendCommand(host_, id_, CBN_DROPDOWN);
    listOpen_ = true;
    QComboBox::showPopup();
  }
  // The toolkit closes the list also whenever the box hides (a bar docked, a page changed):
  // only a list that was open closes up.
  void hidePopup() override {
    QComboBox::hidePopup();
    if (!std::exchange(listOpen_, false)) return;
    SendCommand(host_, id_, CBN_CLOSEUP);
  }

 private:
  QSize Least(QSize s) const {
    s.setWidth(std::max(s.width(), least_));
    return s;
  }
  Window* host_;
  int id_;
  int least_ = 0;
  bool listOpen_ = false;
};

// The arrows of an up-down control whose buddy is the edit before it in the template: they show
// no number of their own (the edit shows the one value) and sit against the edit's right side.
class BuddyArrows : public QSpinBox {
 public:
  explicit BuddyArrows(QWidget* parent) : QSpinBox(parent) {
    lineEdit()->hide();
    setFocusPolicy(Qt::NoFocus);
    // Only as wide as the arrows: a row with room to spare must not widen them into an empty box.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {ArrowsWidth(), QSpinBox::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  int ArrowsWidth() const {
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    opt.rect = QRect(0, 0, 200, QSpinBox::sizeHint().height());
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
    const int frame = style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &opt, this);
    return opt.rect.width() - up.left() + std::max(frame, 2);
  }
};

// Ties the arrows to their edit: Up and Down in the edit step the arrows, and a number the user
// types becomes the arrows' position, so the next click steps from what the field shows
// (arrows marked "steps" count steps from a base the window keeps and do not read the edit).
class BuddyKeys : public QObject {
 public:
  BuddyKeys(QLineEdit* edit, QSpinBox* arrows, bool readsEdit) : QObject(edit), arrows_(arrows) {
    if (readsEdit)
      QObject::connect(edit, &QLineEdit::textEdited, arrows, [arrows](const QString& text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok) return;
        Quiet q(arrows);
        arrows->setValue(std::clamp(v, arrows->minimum(), arrows->maximum()));
      });
    edit->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && arrows_ && arrows_->isEnabled()) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        arrows_->stepBy(key == Qt::Key_Up ? 1 : -1);
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QSpinBox> arrows_;
};

// A static text that keeps the width of its template's characters but grows with its text, so a
// text set later (a time, a value) is never cut by the width the template asked for.
class Label : public QLabel {
 public:
  using QLabel::QLabel;
  void SetLeastWidth(int px) {
    least_ = px;
    updateGeometry();
  }
  QSize minimumSizeHint() const override {
    QSize s = QLabel::minimumSizeHint();
    s.setWidth(std::max(s.width(), least_));
    return s;
  }
  QSize sizeHint() const override {
    QSize s = QLabel::sizeHint();
    s.setWidth(std::max(s.width(), least_));
    return s;
  }

 private:
  int least_ = 0;
};

// Tells the owner when an edit loses the keyboard focus (EN_KILLFOCUS).
class FocusOutFilter : public QObject {
 public:
  FocusOutFilter(QObject* parent, Window* host, int id) : QObject(parent), host_(host), id_(id) {}
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::FocusOut) return false;
    // Only a move of the focus to another control of the same window: not a message box or
    // another window taking it, nor the window going away.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    auto* edit = static_cast<QWidget*>(obj);
    QWidget* next = QApplication::focusWidget();
    if (next == nullptr || next == edit || next->window() != edit->window() || !edit->isVisible()) return false;
    SendCommand(host_, id_, EN_KILLFOCUS);
    return false;
  }

 private:
  Window* host_;
  int id_;
};

// Width a push button needs to show its text: the text and the style's frame around it.
int TextNeed(QWidget* w) {
  auto* b = qobject_cast<QAbstractButton*>(w);
  if (!b || b->text().isEmpty()) return 0;
  QString text = b->text();
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
  return b->fontMetrics().horizontalAdvance(text) + 2 * frame + 6;
}

struct Builder {
  Window* host;
  QWidget* top;
  QButtonGroup* radioGroup = nullptr;

  void Tag(QWidget* w, int id, ControlKind kind) {
    w->setProperty("qlmCtrlId", id);
    ++g_controlGeneration;
    w->setProperty("qlmKind", static_cast<int>(kind));
  }

  void ApplyCommon(QWidget* w, const res::DialogNode& n) {
    if (n.HasStyle("disabled")) w->setEnabled(false);
    if (n.HasStyle("hidden")) w->setVisible(false);
    QFontMetrics fm(w->font());
    // Widths in characters are of the Latin average character: a control never gets narrower
    // than its own text needs, whatever the language's texts are.
    const int ownWidth = w->minimumSizeHint().width();
    std::string chars = n.StyleValue("chars");
    if (!chars.empty()) {
      const int least = fm.averageCharWidth() * std::atoi(chars.c_str()) + 8;
      auto* combo = dynamic_cast<ComboBox*>(w);
      if (auto* label = dynamic_cast<Label*>(w)) label->SetLeastWidth(least);
      else if (combo != nullptr && !combo->isEditable()) combo->SetLeastWidth(least);
      else w->setMinimumWidth(std::max(least, ownWidth));
    }
    std::string maxChars = n.StyleValue("maxchars");
    if (!maxChars.empty())
      w->setMaximumWidth(std::max(fm.averageCharWidth() * std::atoi(maxChars.c_str()) + 12, TextNeed(w)));
    std::string lines = n.StyleValue("lines");
    if (!lines.empty()) w->setMinimumHeight(fm.lineSpacing() * std::atoi(lines.c_str()) + 8);
    // A report list this many rows high, with its titles and sideways scroll bar: a dialog
    // squeezed onto a small screen never cuts its rows to a sliver.
    std::string maxLines = n.StyleValue("maxlines");
    if (!maxLines.empty()) {
      const int rows = std::atoi(maxLines.c_str()) + 1;
      const int height = (fm.lineSpacing() + 6) * rows + w->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
      w->setMaximumHeight(height);
      w->setMinimumHeight(height);
    }
  }

  void Range(const res::DialogNode& n, int& lo, int& hi) {
    std::string r = n.StyleValue("range");
    auto colon = r.find(':');
    if (colon == std::string::npos) return;
    lo = std::atoi(r.substr(0, colon).c_str());
    hi = std::atoi(r.substr(colon + 1).c_str());
  }

  // buddy: the edit placed just before a spin in the template, whose arrows the spin becomes.
  QWidget* MakeControl(const res::DialogNode& n, QWidget* parent, QLineEdit* buddy = nullptr) {
    const std::string& k = n.kind;
    int id = n.id;
    QWidget* w = nullptr;
    if (k == "button") {
      auto* b = new QPushButton(Q(n.text), parent);
      b->setAutoDefault(false);
      if (n.HasStyle("default")) b->setDefault(true);
      QObject::connect(b, &QPushButton::clicked, b, [h = host, id] { SendCommand(h, id, BN_CLICKED); });
      Tag(b, id, ControlKind::Button);
      w = b;
    } else if (k == "check" && n.HasStyle("pushlike")) {
      auto* b = new QPushButton(Q(n.text), parent);
      b->setAutoDefault(false);
      b->setCheckable(true);
      ShowLatchedState(b);
      QObject::connect(b, &QPushButton::clicked, b, [h = host, id] {
        NoteUserChangeIn(h, id);
        SendCommand(h, id, BN_CLICKED);
      });
      Tag(b, id, ControlKind::LatchButton);
      w = b;
    } else if (k == "check") {
      auto* b = new QCheckBox(Q(n.text), parent);
      QObject::connect(b, &QCheckBox::clicked, b, [h = host, id] {
        NoteUserChangeIn(h, id);
        SendCommand(h, id, BN_CLICKED);
      });
      Tag(b, id, ControlKind::Check);
      w = b;
    } else if (k == "radio") {
      auto* b = new QRadioButton(Q(n.text), parent);
      if (!radioGroup || n.HasStyle("newgroup")) {
        radioGroup = new QButtonGroup(top);
        radioGroup->setExclusive(true);
      }
      radioGroup->addButton(b);
      QObject::connect(b, &QRadioButton::clicked, b, [h = host, id] {
        NoteUserChangeIn(h, id);
        SendCommand(h, id, BN_CLICKED);
      });
      Tag(b, id, ControlKind::Radio);
      w = b;
    } else if (k == "edit") {
      if (n.HasStyle("multiline")) {
        auto* e = new QPlainTextEdit(parent);
        e->setReadOnly(n.HasStyle("readonly"));
        // (The program's own texts are put in quietly: what else changes the text is the user.)
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [h = host, id, e] {
          if (!IsQuiet(e)) NoteUserChangeIn(h, id);
          SendCommand(h, id, EN_CHANGE);
        });
        w = e;
      } else {
        auto* e = new QLineEdit(Q(n.text), parent);
        if (n.HasStyle("readonly")) SetLineReadOnly(e, true);
        if (n.HasStyle("password")) e->setEchoMode(QLineEdit::Password);
        if (n.HasStyle("number")) e->setValidator(new QIntValidator(0, 2147483647, e));
        QObject::connect(e, &QLineEdit::textChanged, e, [h = host, id] { SendCommand(h, id, EN_CHANGE); });
        QObject::connect(e, &QLineEdit::textEdited, e, [h = host, id, e] {
          if (!IsQuiet(e)) NoteUserChangeIn(h, id);
        });
        e->installEventFilter(new FocusOutFilter(e, host, id));
        w = e;
      }
      Tag(w, id, ControlKind::Edit);
    } else if (k == "static") {
      auto* l = new Label(StaticText(n.text), parent);
      l->setProperty("qlmText", Q(n.text));
      // The room that the dialog's pages are laid over (see GrowPageRoom).
      if (n.HasStyle("room")) l->setProperty("qlmRoom", true);
      Tag(l, id, ControlKind::Static);
      w = l;
    } else if (k == "list") {
      auto* t = new QTreeWidget(parent);
      t->setRootIsDecorated(false);
      t->setColumnCount(0);
      t->setHeaderLabels({});
      t->setSelectionMode(QAbstractItemView::SingleSelection);
      t->setSelectionBehavior(QAbstractItemView::SelectRows);
      if (n.HasStyle("noheader")) t->setHeaderHidden(true);
      QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [h = host, id, t] {
        if (!IsQuiet(t)) SendNotify(h, id, LVN_ITEMCHANGED);
      });
      QObject::connect(t, &QTreeWidget::itemClicked, t, [h = host, id] { SendNotify(h, id, NM_CLICK); });
      QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [h = host, id] { SendNotify(h, id, NM_DBLCLK); });
      QObject::connect(t->header(), &QHeaderView::sectionClicked, t, [h = host, id, t](int section) {
        t->setProperty("qlmClickedColumn", section);
        SendNotify(h, id, LVN_COLUMNCLICK);
      });
      QObject::connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, t, [h = host, id, t] {
        if (!IsQuiet(t)) SendNotify(h, id, LVN_ENDSCROLL);
      });
      QObject::connect(t->header(), &QHeaderView::sectionResized, t, [h = host, id, t] {
        if (!IsQuiet(t)) SendNotify(h, id, HDN_ITEMCHANGED);
      });
      Tag(t, id, ControlKind::ReportList);
      w = t;
    } else if (k == "listbox") {
      auto* l = new QListWidget(parent);
      if (n.HasStyle("sort")) l->setSortingEnabled(true);
      QObject::connect(l, &QListWidget::itemSelectionChanged, l, [h = host, id, l] {
        if (!IsQuiet(l)) SendCommand(h, id, LBN_SELCHANGE);
      });
      QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h = host, id] { SendCommand(h, id, LBN_DBLCLK); });
      Tag(l, id, ControlKind::ListBox);
      w = l;
    } else if (k == "combo") {
      auto* c = new ComboBox(host, id, parent);
      c->setEditable(n.HasStyle("dropdown"));
      // A typed entry is what the user typed: the field never completes it from the list.
      if (c->isEditable()) c->setCompleter(nullptr);
      // A list of choices is as wide as its widest entry, also for entries added later; a
      // typed entry (paths, names) keeps the width the template gives.
      if (!c->isEditable()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Very long entries (paths) are cut rather than widening the window past the screen.
        c->setMaximumWidth(std::max(c->fontMetrics().averageCharWidth() * 64, 480));
      }
      if (n.HasStyle("sort")) c->setInsertPolicy(QComboBox::InsertAlphabetically);
      QObject::connect(c, &QComboBox::activated, c, [h = host, id] {
        NoteUserChangeIn(h, id);
        SendCommand(h, id, CBN_SELCHANGE);
      });
      if (c->isEditable())
        QObject::connect(c, &QComboBox::editTextChanged, c, [h = host, id, c] {
          if (IsQuiet(c)) return;
          NoteUserChangeIn(h, id);
          SendCommand(h, id, CBN_EDITCHANGE);
        });
      Tag(c, id, ControlKind::Combo);
      w = c;
    } else if (k == "slider") {
      auto* s = new TrackedSlider(n.HasStyle("vertical") ? Qt::Vertical : Qt::Horizontal, parent, host, id);
      int lo = 0, hi = 100;
      Range(n, lo, hi);
      s->setRange(lo, hi);
      QObject::connect(s, &QSlider::valueChanged, s, [h = host, id, s] {
        if (!IsQuiet(s)) SendNotify(h, id, s->isSliderDown() ? TB_THUMBTRACK : TB_ENDTRACK);
      });
      QObject::connect(s, &QSlider::sliderPressed, s, [s] { s->trackFrom = s->value(); });
      QObject::connect(s, &QSlider::sliderReleased, s, [h = host, id] { SendNotify(h, id, TB_ENDTRACK); });
      Tag(s, id, ControlKind::Slider);
      w = s;
    } else if (k == "spin") {
      auto* s = buddy != nullptr ? new BuddyArrows(parent) : new QSpinBox(parent);
      int lo = 0, hi = 100;
      Range(n, lo, hi);
      s->setRange(std::min(lo, hi), std::max(lo, hi));
      QObject::connect(s, &QSpinBox::valueChanged, s, [h = host, id, s] {
        if (IsQuiet(s)) return;
        NoteUserChangeIn(h, id);
        SendNotify(h, id, UDN_DELTAPOS);
      });
      Tag(s, id, ControlKind::Spin);
      if (buddy != nullptr) new BuddyKeys(buddy, s, !n.HasStyle("steps"));
      w = s;
    } else if (k == "tree") {
      auto* t = new QTreeWidget(parent);
      t->setHeaderHidden(true);
      t->setColumnCount(1);
      QObject::connect(t, &QTreeWidget::currentItemChanged, t, [h = host, id, t] {
        if (!IsQuiet(t)) SendNotify(h, id, TVN_SELCHANGED);
      });
      Tag(t, id, ControlKind::Tree);
      w = t;
    } else if (k == "datetime") {
      QDateTimeEdit* d = NewTimeField(parent, [h = host, id] { SendNotify(h, id, DTN_OUTOFRANGE); });
      d->setDisplayFormat(n.HasStyle("time") ? "HH:mm:ss" : n.HasStyle("date") ? "yyyy/MM/dd" : "yyyy/MM/dd HH:mm:ss");
      QObject::connect(d, &QDateTimeEdit::dateTimeChanged, d, [h = host, id, d] {
        if (IsQuiet(d)) return;
        NoteUserChangeIn(h, id);
        SendNotify(h, id, DTN_DATETIMECHANGE);
      });
      Tag(d, id, ControlKind::DateTime);
      w = d;
    } else if (k == "richedit") {
      auto* e = new QTextEdit(parent);
      e->setAcceptRichText(false);
      e->setReadOnly(n.HasStyle("readonly"));
      QObject::connect(e, &QTextEdit::textChanged, e, [h = host, id, e] {
        if (!IsQuiet(e)) NoteUserChangeIn(h, id);
        SendCommand(h, id, EN_CHANGE);
      });
      Tag(e, id, ControlKind::RichEdit);
      w = e;
    } else if (k == "progress") {
      auto* p = new QProgressBar(parent);
      int lo = 0, hi = 100;
      Range(n, lo, hi);
      p->setRange(lo, hi);
      p->setValue(lo);
      p->setProperty("qlmStep", 10);
      Tag(p, id, ControlKind::Progress);
      w = p;
    }
    if (w) ApplyCommon(w, n);
    // Arrows against an edit are as wide as the arrows, whatever width the template gives them.
    if (auto* arrows = dynamic_cast<BuddyArrows*>(w)) {
      arrows->ensurePolished();
      arrows->setFixedWidth(arrows->sizeHint().width());
    }
    return w;
  }

  static void AddSub(QLayout* layout, QLayout* sub) {
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) box->addLayout(sub);
    else static_cast<FlowLayout*>(layout)->AddLayout(sub);
  }

  void Build(QWidget* parent, QLayout* layout, const std::vector<res::DialogNode>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const res::DialogNode& n = nodes[i];
      const std::string& k = n.kind;
      if (k == "stretch") {
        // A wrapping row has no spare room to give away.
        if (auto* box = qobject_cast<QBoxLayout*>(layout)) box->addStretch(1);
      } else if (k == "row" && n.HasStyle("wrap")) {
        auto* flow = new FlowLayout(nullptr, 6, 2);
        AddSub(layout, flow);
        Build(parent, flow, n.children);
      } else if (k == "row" || k == "buttons") {
        auto* row = new QHBoxLayout;
        if (k == "buttons") row->addStretch(1);
        AddSub(layout, row);
        Build(parent, row, n.children);
      } else if (k == "grid") {
        // Rows of cells: the controls of each row take the next columns of one grid, so that
        // the columns line up from row to row.
        auto* grid = new QGridLayout;
        AddSub(layout, grid);
        int r = 0;
        for (const auto& row : n.children) {
          int c = 0;
          QLineEdit* edit = nullptr;
          for (const auto& cell : row.children) {
            QWidget* w = nullptr;
            if (cell.kind != "stretch") {
              w = MakeControl(cell, parent, cell.kind == "spin" ? edit : nullptr);
              if (w) grid->addWidget(w, r, c);
            }
            edit = qobject_cast<QLineEdit*>(w);
            ++c;
          }
          ++r;
        }
      } else if (k == "column") {
        auto* col = new QVBoxLayout;
        AddSub(layout, col);
        Build(parent, col, n.children);
      } else if (k == "group") {
        auto* g = new QGroupBox(Q(n.text), parent);
        Tag(g, n.id, ControlKind::Group);
        ApplyCommon(g, n);
        auto* inner = new QVBoxLayout(g);
        layout->addWidget(g);
        Build(g, inner, n.children);
      } else if (k == "tabs") {
        bool hasPages = !n.children.empty();
        if (hasPages) {
          auto* tabs = new QTabWidget(parent);
          Tag(tabs, n.id, ControlKind::Tab);
          int id = n.id;
          Window* h = host;
          QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [h, id, tabs] {
            if (!IsQuiet(tabs)) SendNotify(h, id, TCN_SELCHANGE);
          });
          for (const auto& page : n.children) {
            auto* pw = new QWidget(tabs);
            auto* pl = new QVBoxLayout(pw);
            Build(pw, pl, page.children);
            pl->addStretch(1);
            tabs->addTab(pw, Q(page.text));
          }
          ApplyCommon(tabs, n);
          layout->addWidget(tabs);
        } else {
          auto* bar = new QTabBar(parent);
          // Every tab shows whole: the row is as wide as its tabs, not scrolled.
          bar->setUsesScrollButtons(false);
          Tag(bar, n.id, ControlKind::Tab);
          int id = n.id;
          Window* h = host;
          QObject::connect(bar, &QTabBar::currentChanged, bar, [h, id, bar] {
            if (!IsQuiet(bar)) SendNotify(h, id, TCN_SELCHANGE);
          });
          ApplyCommon(bar, n);
          layout->addWidget(bar);
        }
      } else if (QWidget* w = MakeControl(n, parent)) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (edit != nullptr && i + 1 < nodes.size() && nodes[i + 1].kind == "spin") {
          // An edit and its arrows: one field, the arrows against its right side.
          auto* pair = new QHBoxLayout;
          pair->setSpacing(0);
          pair->addWidget(edit);
          if (QWidget* arrows = MakeControl(nodes[++i], parent, edit)) pair->addWidget(arrows);
          AddSub(layout, pair);
        } else {
          layout->addWidget(w);
        }
      }
    }
  }
};

}  // namespace

bool BuildControls(Window& host, const res::DialogTemplate& tmpl) {
  QWidget* top = WidgetOf(&host);
  if (!top) return false;
  Builder b{&host, top};
  auto* layout = new QVBoxLayout(top);
  b.Build(top, layout, tmpl.nodes);
  return true;
}

bool CreateControl(Window& owner, ControlKind kind, int id, std::string_view text, const Rect& rect, bool visible) {
  QWidget* top = WidgetOf(&owner);
  if (!top) return false;
  res::DialogNode node;
  node.id = id;
  node.text = std::string(text);
  switch (kind) {
    case ControlKind::Button: node.kind = "button"; break;
    case ControlKind::Edit: node.kind = "edit"; break;
    case ControlKind::Static: node.kind = "static"; break;
    case ControlKind::ReportList: node.kind = "list"; break;
    case ControlKind::Combo: node.kind = "combo"; break;
    case ControlKind::Radio: node.kind = "radio"; break;
    default: return false;
  }
  Builder b{&owner, top};
  // A radio joins the group of the radio placed before it in the same window.
  if (kind == ControlKind::Radio) {
    const QList<QRadioButton*> radios = top->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    if (!radios.isEmpty()) b.radioGroup = radios.back()->group();
  }
  QWidget* w = b.MakeControl(node, top);
  if (!w) return false;
  if (auto* t = qobject_cast<QTreeWidget*>(w)) t->setUniformRowHeights(true);
  // An edit made here is declared by its window (DeclareTypedField) before it is used.
  if (kind == ControlKind::Edit) w->setProperty("qlmMadeInCode", true);
  if (!rect.IsEmpty()) w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  w->setVisible(visible);
  return true;
}

// A page laid over its dialog's room (a static of style "room") gets the room its own controls
// need: the room, and with it the dialog, grows to the page's smallest size.
void GrowPageRoom(Window& host, QWidget* page) {
  QWidget* top = WidgetOf(&host);
  if (top == nullptr || page == nullptr) return;
  page->ensurePolished();
  for (QWidget* c : page->findChildren<QWidget*>()) c->ensurePolished();
  if (QLayout* l = page->layout()) l->activate();
  // The pages lie a few pixels inside the room's edges.
  const QSize need = page->minimumSizeHint().expandedTo(page->minimumSize()) + QSize(16, 12);
  for (QWidget* room : top->findChildren<QWidget*>()) {
    if (!room->property("qlmRoom").toBool()) continue;
    room->setMinimumSize(room->minimumSize().expandedTo(need));
    if (QLayout* l = top->layout()) l->invalidate();
    return;
  }
}

}  // namespace ui
