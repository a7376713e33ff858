// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel's window and layout: the figures and texts a user sees, the menu tree with
// its item kinds and start marks, the accessible names, and the speed buttons' pictures.

#include "PanelFixture.h"

#include "widgets/ArrowPictures.h"

#include <QAccessible>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <functional>

using qmtest::menuAction;
using qmtest::Windows;

// Each test builds its own Windows, so it sees the panel in its starting state and can move or
// resize it freely. Large tables feed the tests one row at a time and find controls by object
// name; the menu tests instead share kMenu, which one checks entry by entry and the other as a
// complete listing.
class PanelLayout : public QObject {
    Q_OBJECT

private slots:
    void window();
    void centredEachTimeShown();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so renaming one means renaming both.
    void geometry_data();
    void geometry();
    void labelTexts_data();
    void labelTexts();
    void radioGroups();
    void menuTree_data();
    void menuTree();
    void menuHasNothingElse();
    void accessibleNames_data();
    void accessibleNames();
    void everyControlNamed();
    void focus();
    void speedButtonPictures_data();
    void speedButtonPictures();
};

void PanelLayout::window() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    QCOMPARE(p->windowTitle(), QStringLiteral("Quellmark"));
    QVERIFY(p->isVisible());

    const Qt::WindowFlags f = p->windowFlags();
    QVERIFY(f & Qt::WindowMinimizeButtonHint);
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(f & Qt::WindowSystemMenuHint);
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));

    // Client 337 x 342 directly under the menu bar; the window cannot be resized.
    QCOMPARE(p->client()->size(), QSize(337, 342));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a menu bar 20 pixels
    // high at y 0 has its bottom at 19, and the client area starts at 20.
    QCOMPARE(p->client()->y(), p->menuBar()->geometry().bottom() + 1);
    QCOMPARE(p->client()->x(), 0);
    QCOMPARE(p->width(), 337);
    QCOMPARE(p->height(), 342 + p->menuBar()->height());
    // Equal minimum and maximum sizes are what fix the window's size. The resize below asks for
    // 500 x 500 and must be clamped back to it.
    QCOMPARE(p->minimumSize(), p->maximumSize());
    p->resize(500, 500);
    QCOMPARE(p->size(), p->minimumSize());

    // pixelSize() gives -1 for a font that was set in points, so this also checks that the size is
    // given in pixels and does not follow the screen's resolution.
    QCOMPARE(p->font().pixelSize(), 13);
    QCOMPARE(p->menuBar()->font().pixelSize(), 13);
}

void PanelLayout::centredEachTimeShown() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    // The virtual geometry spans all screens of the desktop, so the centre meant here is that of
    // the whole desktop and not of the primary screen.
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    // Each half is rounded down on its own, which can differ by a pixel from halving the
    // difference. With a desktop 1920 wide and the panel 337 wide, x is 960 - 168 = 792, while
    // (1920 - 337) / 2 would give 791.
    const QPoint centred(desk.width() / 2 - p->width() / 2, desk.height() / 2 - p->height() / 2);
    QCOMPARE(p->pos(), centred);

    // Moved by the user, then hidden and shown: centred again.
    p->move(10, 20);
    // Makes sure the move took effect; otherwise the check after show() would pass without any new
    // centring.
    QCOMPARE(p->pos(), QPoint(10, 20));
    p->hide();
    p->show();
    QCOMPARE(p->pos(), centred);

    // Shown while already visible: no new placement.
    p->move(30, 40);
    p->show();
    QCOMPARE(p->pos(), QPoint(30, 40));
}

// Positions are relative to the parent named in the second column, so moving a control to another
// container changes its figures as well as its parent.
void PanelLayout::geometry_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("bounds"); // an empty size means "sizes itself to its text"

    // The object name also serves as the row name, so a failure report names the control directly.
    const auto row = [](const char* c, const char* parent, int x, int y, int w, int h) {
        QTest::newRow(c) << QString::fromLatin1(c) << QString::fromLatin1(parent)
                         << QRect(x, y, w, h);
    };
    row("movePane", "client", 8, 8, 224, 147);
    row("resizePane", "client", 8, 160, 226, 160);
    row("rescalePane", "client", 240, 8, 90, 312);
    row("speedChoice", "movePane", 104, 37, 88, 97);
    row("moveUpButton", "movePane", 33, 44, 28, 28);
    row("moveLeftButton", "movePane", 10, 71, 28, 28);
    row("moveRightButton", "movePane", 58, 71, 28, 28);
    row("moveDownButton", "movePane", 34, 103, 28, 28);
    row("tallerButton", "resizePane", 72, 38, 28, 28);
    row("shorterButton", "resizePane", 72, 70, 28, 28);
    row("narrowerButton", "resizePane", 56, 102, 28, 28);
    row("widerButton", "resizePane", 88, 102, 28, 28);
    row("resizeStepChoice", "resizePane", 132, 34, 84, 109);
    row("rescaleSlider", "rescalePane", 48, 37, 25, 219);
    row("stepArrows", "rescalePane", 24, 281, 42, 21);
    row("moveCaption", "movePane", 6, 3, 153, 37);
    row("resizeCaption", "resizePane", 6, 2, 146, 40);
    row("rescaleCaption", "rescalePane", 5, 3, 75, 40);
    // Width and height 0 make the size empty, which geometry() takes as the sign to check the
    // position and only that the label has some extent. The real size depends on the font.
    row("heightLabel", "resizePane", 11, 61, 0, 0);
    row("widthLabel", "resizePane", 11, 110, 0, 0);
    row("tallerSign", "resizePane", 112, 38, 0, 0);
    row("widerSign", "resizePane", 96, 126, 0, 0);
    row("shorterSign", "resizePane", 117, 62, 0, 0);
    row("narrowerSign", "resizePane", 66, 118, 0, 0);
    row("largerSign", "rescalePane", 70, 277, 0, 0);
    row("smallerSign", "rescalePane", 8, 269, 0, 0);
    row("adjustLabel", "rescalePane", 1, 259, 0, 0);
    row("largerLabel", "rescalePane", 5, 72, 0, 0);
    row("smallerLabel", "rescalePane", 5, 198, 0, 0);
}

void PanelLayout::geometry() {
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, bounds);
    Windows w;
    // findChild searches the whole tree below the panel, so a name is found at any depth. The
    // parent is compared separately, since pos() means nothing without it.
    auto* c = w.panel->findChild<QWidget*>(control);
    QVERIFY2(c, qPrintable(control));
    QCOMPARE(c->parentWidget()->objectName(), parent);
    QCOMPARE(c->pos(), bounds.topLeft());
    // QSize::isEmpty() is true when either side is 0 or less, so a row must give both sides for
    // its size to be compared.
    if (!bounds.size().isEmpty())
        QCOMPARE(c->size(), bounds.size());
    else
        QVERIFY(c->width() > 0 && c->height() > 0);
    if (auto* frame = qobject_cast<QFrame*>(c); frame && control.startsWith("Panel")) {
        QCOMPARE(frame->frameShape(), QFrame::Panel);
        QCOMPARE(frame->frameShadow(), QFrame::Raised);
        QCOMPARE(frame->lineWidth(), 1);
    }
}

void PanelLayout::labelTexts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("wrapped");

    // The row name is again the object name, which must match the one the panel gives its label.
    const auto row = [](const char* c, const char* text, int px, bool b, bool i, bool wrap) {
        QTest::newRow(c) << QString::fromLatin1(c) << QString::fromLatin1(text) << px << b << i
                         << wrap;
    };
    // The three captions are the wrapped labels. They have fixed sizes in the geometry table and
    // break their text over several lines, so the width check in labelTexts() leaves them out.
    row("moveCaption", "Use the black buttons to move the reticle", 13, true, false, true);
    row("resizeCaption", "Use the green buttons to resize the reticle", 13, true, false, true);
    row("heightLabel", "Height", 13, false, false, false);
    row("widthLabel", "Width", 13, false, false, false);
    row("tallerSign", "+", 19, true, false, false);
    row("widerSign", "+", 19, true, false, false);
    row("shorterSign", "_", 19, true, false, false);
    row("narrowerSign", "_", 19, true, false, false);
    row("rescaleCaption", "Rescale the reticle", 13, true, false, true);
    row("largerSign", "+", 19, true, false, false);
    row("smallerSign", "_", 19, true, false, false);
    row("adjustLabel", "Adjust x 1 pixel", 13, false, false, false);
    row("largerLabel", "Larger", 13, false, true, false);
    row("smallerLabel", "Smaller", 13, false, true, false);
}

void PanelLayout::labelTexts() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, wrapped);
    Windows w;
    auto* l = w.panel->findChild<QLabel*>(control);
    QVERIFY(l);
    QCOMPARE(l->text(), text);
    QCOMPARE(l->font().pixelSize(), pixelSize);
    QCOMPARE(l->font().bold(), bold);
    QCOMPARE(l->font().italic(), italic);
    QCOMPARE(l->wordWrap(), wrapped);
    // A label that filled its own background would also paint over neighbours it overlaps, such as
    // the tightly placed signs.
    QVERIFY(!l->autoFillBackground()); // transparent: the window's colour shows through
    QCOMPARE(l->focusPolicy(), Qt::NoFocus);
    // A self-sizing label shows its whole text.
    if (!wrapped)
        QVERIFY(l->width() >= l->fontMetrics().horizontalAdvance(text));
}

// Item order matters as much as wording, because itemIndex() counts from 0: index 1 is "Medium"
// for the speed and "6   pixels" for the resize step.
void PanelLayout::radioGroups() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    QCOMPARE(p->movePane->speedChoice->title(), QStringLiteral("Speed"));
    // The texts are compared exactly, including the runs of spaces in the step items below.
    QCOMPARE(p->movePane->speedChoice->items(), (QStringList{"Slow", "Medium", "Fast"}));
    QCOMPARE(p->movePane->speedChoice->itemIndex(), 1);
    QCOMPARE(p->resizePane->resizeStepChoice->title(), QStringLiteral("Change by"));
    QCOMPARE(p->resizePane->resizeStepChoice->items(),
             (QStringList{"1   pixel", "6   pixels", "10 pixels", "50 pixels"}));
    QCOMPARE(p->resizePane->resizeStepChoice->itemIndex(), 1);
    QCOMPARE(p->resizePane->resizeStepChoice->font().pixelSize(), 13);

    // One column: each item straight below the one before it.
    for (const qm::widgets::RadioColumn* g :
         {p->movePane->speedChoice, p->resizePane->resizeStepChoice}) {
        // Starts at 1 because every item is compared with the one before it; the first has none.
        for (int i = 1; i < g->items().size(); ++i) {
            QCOMPARE(g->button(i)->x(), g->button(0)->x());
            QVERIFY(g->button(i)->y() >= g->button(i - 1)->geometry().bottom());
        }
        // With the items running downwards in one column, the last is the one that would leave the
        // group first if the font or spacing grew.
        QVERIFY(g->contentsRect().contains(g->button(int(g->items().size()) - 1)->geometry()));
    }
}

namespace {

// The kind decides what menuTree() expects. Submenu and RadioSubmenu open a menu; Radio,
// RadioSubmenu and Check can be ticked; Radio and RadioSubmenu belong to an exclusive group.
// Command has none of these. RadioSubmenu is thus a ticked choice that also opens a menu.
enum Kind { Submenu, Command, Radio, RadioSubmenu, Check };

using P = qm::ControlPanel;
using Entry = qm::widgets::MenuEntry;
using qm::Design;

// How a row finds its entry on the panel.
template <Entry* P::*M> Entry* member(const P& p) {
    // The member pointer is a template argument, not a parameter, so each instance is a plain
    // function that fits MenuRow::item.
    return p.*M;
}
// This and the templates below do the same for accessors that take an argument: the design or
// width is fixed at compile time, leaving the panel as the only parameter.
template <Design D> Entry* design(const P& p) {
    return p.designItem(D);
}
template <Design D> Entry* circle(const P& p) {
    return p.circleItem(D);
}
// A submenu is looked up through a design. The table uses ThirdsBoth for "Type/Thirds" and
// GoldenLeft for "Type/Golden mean".
template <Design D> Entry* submenu(const P& p) {
    return p.submenuOf(D);
}
template <int W> Entry* linePen(const P& p) {
    return p.linePenItem(W);
}
template <int W> Entry* circlePen(const P& p) {
    return p.circlePenItem(W);
}

// One expected menu entry. The rows are constant data without a panel, so each holds a function
// that fetches its entry once a test has built one.
struct MenuRow {
    Entry* (*item)(const P&);
    // Doubles as the row name and is split at '/', so a caption must not contain a slash itself.
    const char* path; // captions joined by '/'
    Kind kind;
    // Ties radio rows together: those with the same number under the same parent must share one
    // action group. It is -1 for rows that are not radio items, where it is not looked at.
    int group;
    // Expected tick in a freshly built panel. At most one row of a radio group can have true,
    // since the groups are exclusive.
    bool startChecked;
};

// The whole tree, depth first, in menu order.
const MenuRow kMenu[] = {
    {member<&P::fileMenu>, "File", Submenu, -1, false},
    {member<&P::exitItem>, "File/Exit", Command, -1, false},
    {member<&P::typeMenu>, "Type", Submenu, -1, false},
    {design<Design::Default>, "Type/Default", Radio, 0, true},
    {design<Design::Quarters>, "Type/Quarters", RadioSubmenu, 0, false},
    {circle<Design::Quarters>, "Type/Quarters/With central circle", Check, -1, false},
    {design<Design::DiagonalCross>, "Type/Diagonal cross", RadioSubmenu, 0, false},
    {circle<Design::DiagonalCross>, "Type/Diagonal cross/With central circle", Check, -1, false},
    {submenu<Design::ThirdsBoth>, "Type/Thirds", RadioSubmenu, 0, false},
    {design<Design::ThirdsHorizontal>, "Type/Thirds/Horizontal", Check, -1, false},
    {design<Design::ThirdsVertical>, "Type/Thirds/Vertical", Check, -1, false},
    {design<Design::ThirdsBoth>, "Type/Thirds/Both", Check, -1, false},
    {submenu<Design::GoldenLeft>, "Type/Golden mean", RadioSubmenu, 0, false},
    {design<Design::GoldenLeft>, "Type/Golden mean/Square at left", Check, -1, false},
    {design<Design::GoldenRight>, "Type/Golden mean/Square at right", Check, -1, false},
    {design<Design::GoldenTop>, "Type/Golden mean/Square at top", Check, -1, false},
    {design<Design::GoldenBottom>, "Type/Golden mean/Square at bottom", Check, -1, false},
    {member<&P::customiseItem>, "Type/Customise", Command, -1, false},
    {member<&P::colourMenu>, "Colour", Submenu, -1, false},
    {member<&P::selectColourItem>, "Colour/Select", Command, -1, false},
    {member<&P::optionsMenu>, "Options", Submenu, -1, false},
    {member<&P::penWidthMenu>, "Options/Pen width", Submenu, -1, false},
    {member<&P::linePenMenu>, "Options/Pen width/Lines", Submenu, -1, false},
    {linePen<1>, "Options/Pen width/Lines/1 pixel", Radio, 1, false},
    {linePen<2>, "Options/Pen width/Lines/2 pixels", Radio, 1, true},
    {linePen<3>, "Options/Pen width/Lines/3 pixels", Radio, 1, false},
    {member<&P::circlePenMenu>, "Options/Pen width/Circles", Submenu, -1, false},
    {circlePen<1>, "Options/Pen width/Circles/1 pixel", Radio, 2, true},
    {circlePen<2>, "Options/Pen width/Circles/2 pixels", Radio, 2, false},
    {circlePen<3>, "Options/Pen width/Circles/3 pixels", Radio, 2, false},
    {member<&P::reticleVisibleItem>, "Options/Reticle visible", Check, -1, true},
    {member<&P::stayOnTopItem>, "Options/Stay on top", Check, -1, false},
    {member<&P::nightVisionItem>, "Options/Night vision", Check, -1, false},
};

// Appends the path of each action before descending into its menu, which gives the same
// depth-first order as kMenu. Texts are taken unaltered, so a mnemonic '&' in a caption would show
// up as a difference.
void listTree(const QList<QAction*>& actions, const QString& prefix, QStringList& out) {
    for (QAction* a : actions) {
        const QString path = prefix.isEmpty() ? a->text() : prefix + '/' + a->text();
        // Every action is listed, whatever its kind. A separator has no text, so one inside File
        // would appear as "File/" and fail the comparison in menuHasNothingElse().
        out << path;
        if (a->menu())
            listTree(a->menu()->actions(), path, out);
    }
}

} // namespace

void PanelLayout::menuTree_data() {
    QTest::addColumn<int>("row");
    // Only the index travels through the test data, because QFETCH needs types known to Qt's
    // meta-type system; the row itself is read back from kMenu.
    for (int i = 0; i < int(std::size(kMenu)); ++i)
        QTest::newRow(kMenu[i].path) << i;
}

// Reaches each entry by two routes, by captions through the menu bar and by the panel's own
// accessor, and requires both to end at the same action. This catches an accessor that returns a
// neighbouring entry.
void PanelLayout::menuTree() {
    QFETCH(int, row);
    const MenuRow& r = kMenu[row];
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    const QStringList path = QString::fromLatin1(r.path).split('/');
    QAction* a = menuAction(p->menuBar(), path);
    QVERIFY2(a, r.path);
    qm::widgets::MenuEntry* item = r.item(*p);
    QCOMPARE(item->action(), a);
    QCOMPARE(item->caption(), path.last());
    // No menu entry has a keyboard shortcut.
    QVERIFY(a->shortcut().isEmpty());

    const bool hasSubmenu = r.kind == Submenu || r.kind == RadioSubmenu;
    // The action and its entry are both asked, here and for the tick below, so the wrapper cannot
    // disagree with what Qt shows.
    QCOMPARE(a->menu() != nullptr, hasSubmenu);
    QCOMPARE(item->menu() != nullptr, hasSubmenu);
    const bool marked = r.kind == Radio || r.kind == RadioSubmenu || r.kind == Check;
    QCOMPARE(a->isCheckable(), marked);
    QCOMPARE(item->checked(), r.startChecked);
    QCOMPARE(a->isChecked(), r.startChecked);

    // Radio items share one exclusive group with exactly the radio items of the same group
    // index under the same parent.
    const bool radio = r.kind == Radio || r.kind == RadioSubmenu;
    // Check entries must have no group at all, even the Thirds and Golden mean designs that look
    // like alternatives: Qt does not make them exclusive.
    QCOMPARE(a->actionGroup() != nullptr, radio);
    if (radio) {
        QCOMPARE(a->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
        // Everything but the last caption. For "Options/Pen width/Lines/2 pixels" this is
        // "Options/Pen width/Lines", and the loop then collects "1 pixel", "2 pixels" and "3
        // pixels".
        const QString parent = path.mid(0, path.size() - 1).join('/');
        QStringList expected;
        for (const MenuRow& other : kMenu) {
            const QStringList op = QString::fromLatin1(other.path).split('/');
            // The parent is compared as well as the number, so a number used again under another
            // menu would count as a separate group.
            if ((other.kind == Radio || other.kind == RadioSubmenu) && other.group == r.group &&
                op.mid(0, op.size() - 1).join('/') == parent)
                expected << op.last();
        }
        QStringList actual;
        for (QAction* m : a->actionGroup()->actions())
            actual << m->text();
        // The lists are compared in order, and a QActionGroup keeps its actions in the order they
        // were added, so the panel must add radio items in menu order.
        QCOMPARE(actual, expected);
    }
}

// The counterpart of menuTree(), which would not notice extra entries. Comparing the full listing
// also catches wrong order and duplicates, so a new menu entry needs its row in kMenu at the right
// place.
void PanelLayout::menuHasNothingElse() {
    Windows w;
    QStringList actual;
    listTree(w.panel->menuBar()->actions(), QString(), actual);
    QStringList expected;
    for (const MenuRow& r : kMenu)
        expected << QString::fromLatin1(r.path);
    QCOMPARE(actual, expected);
}

// The names matter most for the arrow buttons: they show only a picture, so assistive technology
// has no caption to fall back on.
void PanelLayout::accessibleNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const auto row = [](const char* c, const char* n) {
        QTest::newRow(c) << QString::fromLatin1(c) << QString::fromLatin1(n);
    };
    row("moveUpButton", "Move up");
    row("moveLeftButton", "Move left");
    row("moveRightButton", "Move right");
    row("moveDownButton", "Move down");
    row("tallerButton", "Height larger");
    row("shorterButton", "Height smaller");
    row("narrowerButton", "Width smaller");
    row("widerButton", "Width larger");
    row("rescaleSlider", "Rescale");
    row("stepArrows", "Adjust by one pixel");
    row("movePane", "Move panel");
    row("resizePane", "Resize panel");
    row("rescalePane", "Rescale panel");
}

void PanelLayout::accessibleNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    Windows w;
    auto* c = w.panel->findChild<QWidget*>(control);
    QVERIFY(c);
    // Asks through the accessibility interface rather than the widget's property, so the result is
    // what a screen reader would be given.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// Walks the panel's accessibility tree: everything a screen reader can land on has a name, so a
// control added later without a caption or accessible name shows up here. Plain containers and
// the menus (announced by the item that opens them) are what a reader passes over.
void PanelLayout::everyControlNamed() {
    Windows w;
    QStringList unnamed;
    int visited = 0;
    // The lambda calls itself, so it needs a named type that is known before its body;
    // std::function supplies it, captured by reference.
    const std::function<void(QAccessibleInterface*, const QString&)> walk =
        [&](QAccessibleInterface* iface, const QString& path) {
            // Inside the lambda a failed QVERIFY returns from this call only. The failure is
            // recorded and the walk goes on with the siblings.
            QVERIFY(iface);
            ++visited;
            // Can be null, because an interface may stand for a part that has no QObject of its
            // own. The path then shows "?" for it.
            const QObject* o = iface->object();
            // Builds a trail of class and object names from the panel downwards, so that a control
            // without a name can still be located from the failure message.
            const QString here =
                path + QLatin1Char('/') +
                (o ? o->metaObject()->className() + QLatin1Char(':') + o->objectName()
                   : QStringLiteral("?"));
            const QAccessible::Role role = iface->role();
            const bool container = role == QAccessible::Client || role == QAccessible::MenuBar ||
                                   role == QAccessible::PopupMenu;
            // A container is excused from having a name, but its children are still visited below.
            // A name made only of spaces counts as missing.
            if (!container && iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << here;
            for (int i = 0; i < iface->childCount(); ++i)
                walk(iface->child(i), here);
        };
    walk(QAccessible::queryAccessibleInterface(w.panel.get()), QString());
    // Compares with an empty list instead of testing isEmpty(), so a failure prints the path of an
    // offending control.
    QCOMPARE(unnamed, QStringList());
    // The walk reached the controls of all three panels and the menu items.
    QVERIFY2(visited > 60, qPrintable(QString::number(visited)));
}

void PanelLayout::focus() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    // Clicking an arrow button must not take the keyboard focus away from the control that has it.
    for (QWidget* b : p->findChildren<qm::widgets::PictureButton*>())
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    // The loop above would pass with no buttons at all, so their number is checked too: four for
    // moving and four for resizing.
    QCOMPARE(p->findChildren<qm::widgets::PictureButton*>().size(), 8);
    QCOMPARE(QAccessible::queryAccessibleInterface(p->rescalePane->stepArrows->prevArrow())
                 ->text(QAccessible::Name),
             QStringLiteral("Smaller by one pixel"));
    QCOMPARE(QAccessible::queryAccessibleInterface(p->rescalePane->stepArrows->nextArrow())
                 ->text(QAccessible::Name),
             QStringLiteral("Larger by one pixel"));

    // Tab order: the move panel's group, the resize panel's group, then slider and up-down.
    QList<QWidget*> chain;
    // The focus chain is a ring through all widgets of the window, so the walk ends when it is
    // back at the client area. Widgets that Tab cannot reach are left out.
    for (QWidget* c = p->client()->nextInFocusChain(); c != p->client(); c = c->nextInFocusChain())
        if (c->focusPolicy() & Qt::TabFocus)
            chain << c;
    // Gives the position of the first Tab stop that is the container itself, as for a slider, or
    // lies inside it, as for the radio buttons of a group. It is -1 if there is none.
    const auto firstOf = [&](QWidget* container) {
        for (int i = 0; i < chain.size(); ++i)
            if (chain[i] == container || container->isAncestorOf(chain[i]))
                return i;
        return -1;
    };
    const int speed = firstOf(p->movePane->speedChoice);
    const int changeBy = firstOf(p->resizePane->resizeStepChoice);
    const int slider = firstOf(p->rescalePane->rescaleSlider);
    const int upDown = firstOf(p->rescalePane->stepArrows);
    // Only this index needs a check against -1. The others must be larger in turn, so a missing
    // one fails its comparison.
    QVERIFY(speed >= 0);
    QVERIFY(speed < changeBy);
    QVERIFY(changeBy < slider);
    QVERIFY(slider < upDown);
}

void PanelLayout::speedButtonPictures_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("resize");
    QTest::addColumn<QPoint>("towardTip"); // unit vector from the centre to the arrow's tip
    // Screen y grows downwards, so up is (0, -1) and down is (0, 1).
    QTest::newRow("moveUpButton") << "moveUpButton" << false << QPoint(0, -1);
    QTest::newRow("moveLeftButton") << "moveLeftButton" << false << QPoint(-1, 0);
    QTest::newRow("moveRightButton") << "moveRightButton" << false << QPoint(1, 0);
    QTest::newRow("moveDownButton") << "moveDownButton" << false << QPoint(0, 1);
    QTest::newRow("tallerButton") << "tallerButton" << true << QPoint(0, -1);
    QTest::newRow("shorterButton") << "shorterButton" << true << QPoint(0, 1);
    QTest::newRow("narrowerButton") << "narrowerButton" << true << QPoint(-1, 0);
    QTest::newRow("widerButton") << "widerButton" << true << QPoint(1, 0);
}

void PanelLayout::speedButtonPictures() {
    QFETCH(QString, control);
    QFETCH(bool, resize);
    QFETCH(QPoint, towardTip);
    Windows w;
    auto* b = w.panel->findChild<qm::widgets::PictureButton*>(control);
    QVERIFY(b);
    QVERIFY(b->text().isEmpty());
    QVERIFY(b->toolTip().isEmpty());
    // Conversion to one known format with an alpha channel makes the pixel checks independent of
    // how the platform stores pixmaps.
    const QImage img = b->glyph().toImage().convertToFormat(QImage::Format_ARGB32);
    // The fixed coordinates below rely on this size: pixels run from 0 to 26, so the middle one is
    // 13.
    QCOMPARE(img.size(), QSize(27, 27));

    // The threshold leaves room for smoothed edges, where white is slightly mixed with the face
    // colour.
    const auto white = [](QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; };
    // Rounded square: the very corner is outside it, just inside the rounding is the face.
    QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
    // Far enough in to be past the rounding, yet still outside the arrow, so it samples the plain
    // face.
    const QColor face = img.pixelColor(3, 3);
    QCOMPARE(face.alpha(), 255);
    if (!resize) {
        QCOMPARE(face, QColor(Qt::black));
    } else {
        // Green at the top, shading to yellow-green at the foot.
        const QColor top = img.pixelColor(13, 2);
        const QColor foot = img.pixelColor(13, 24);
        QVERIFY(top.green() > top.red() && top.green() > top.blue());
        QVERIFY(foot.green() > foot.blue());
        // Asks for a clear rise in red rather than exact colours: with a red of 100 at the top,
        // the foot needs at least 161.
        QVERIFY(foot.red() > top.red() + 60);
    }

    // The arrow: white, wide at its head and narrow at its shaft, so a point beside the axis
    // is white on the head side and face-coloured on the shaft side.
    const QPoint centre(13, 13);
    // Swapping x and y turns the axis into a vector at right angles to it. For up, (0, -1) becomes
    // (-1, 0). Which of the two sides results does not matter if the arrow is symmetrical.
    const QPoint side(towardTip.y(), towardTip.x());
    QVERIFY(white(img.pixelColor(centre)));
    QVERIFY(white(img.pixelColor(centre + towardTip * 6)));
    QVERIFY(white(img.pixelColor(centre + side * 5 + towardTip * 3)));
    // For an up arrow the two side points are (8, 10), which must be white, and (8, 16), which
    // must not. An arrow pointing down would have them the other way round, so this pair proves
    // the direction.
    QVERIFY(!white(img.pixelColor(centre + side * 5 - towardTip * 3)));
}

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PanelLayout)
#include "tst_panel_layout.moc"
