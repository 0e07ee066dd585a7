#!/usr/bin/env bash
# The form generator (run at build time for the Windows window) on small layouts, one per kind of
# property and component it knows: what it makes of each, and the names it stops the build with.
#   tests/tools/form_generator_test.sh PATH_TO_FormGenerator
set -uo pipefail
generator=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A layout around the given widgets and actions: a form f with its client area.
layout() {
  cat <<XML
<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>frm_t</class>
 <widget class="QMainWindow" name="f">
  <property name="clientGeometry" stdset="0"><rect><x>17</x><y>64</y><width>636</width><height>410</height></rect></property>
  $1
 </widget>
 <customwidgets><customwidget><class>zindle::platform::TListBox</class><header>platform/ListBox.h</header></customwidget></customwidgets>
</ui>
XML
}

makes() {  # makes NAME WIDGETS EXPECTED-LINE...: the generated header holds each line
  local name=$1 widgets=$2
  shift 2
  layout "$widgets" > "$work/$name.ui"
  if ! "$generator" form "$work/$name.ui" "$work/$name.h" 2> "$work/$name.err"; then
    fail "$name: refused: $(cat "$work/$name.err")"
    return
  fi
  for line in "$@"; do
    grep -qF -- "$line" "$work/$name.h" || fail "$name: no '$line' in: $(cat "$work/$name.h")"
  done
}

refuses() {  # refuses NAME WIDGETS MESSAGE: the generator stops, naming what it does not know
  local name=$1 widgets=$2 message=$3
  layout "$widgets" > "$work/$name.ui"
  if "$generator" form "$work/$name.ui" "$work/$name.h" 2> "$work/$name.err"; then
    fail "$name: accepted"
  elif ! grep -qF -- "$message" "$work/$name.err"; then
    fail "$name: '$(cat "$work/$name.err")' does not say '$message'"
  fi
}

makes geometry \
  '<widget class="QWidget" name="c"><widget class="zindle::platform::TListBox" name="lst"><property name="geometry"><rect><x>8</x><y>72</y><width>609</width><height>321</height></rect></property></widget></widget>' \
  'f->setClientGeometry(17, 64, 636, 410);' 'zindle::platform::TListBox* lst;' \
  'lst = new zindle::platform::TListBox(f);' 'lst->setGeometry(8, 72, 609, 321);' \
  '#include "platform/ListBox.h"'
makes caption \
  '<property name="windowTitle"><string>The &quot;X&quot; &amp; Y</string></property><widget class="QGroupBox" name="g"><property name="title"><string>&amp;Case</string></property></widget>' \
  'f->setWindowTitle("The \"X\" & Y");' 'g->setTitle("&Case");' 'zindle::platform::TRadioGroup* g;'
makes font \
  '<property name="font"><font><family>MS Sans Serif</family><pointsize>8</pointsize></font></property>' \
  'f->setFont("MS Sans Serif", 8);'
makes radio \
  '<widget class="QRadioButton" name="r"><property name="text"><string>Lo&amp;wer</string></property><property name="checked"><bool>true</bool></property></widget>' \
  'r->setText("Lo&wer");' 'r->setChecked(true);' 'zindle::platform::TRadioButton* r;'
makes menu \
  '<widget class="QMenuBar" name="m"><widget class="QMenu" name="p"><property name="title"><string>&amp;File</string></property><addaction name="a"/></widget><addaction name="p"/></widget><action name="a"><property name="text"><string>&amp;Open</string></property><property name="shortcut"><string>Ctrl+F12</string></property><property name="enabled"><bool>false</bool></property></action>' \
  'f->setMenuBar(m);' 'p->addAction(a);' 'm->addMenu(p);' 'a->setShortcut("Ctrl+F12");' \
  'a->setEnabled(false);' 'zindle::platform::TMenuItem* a;'
makes handler \
  '<property name="onClose" stdset="0"><string>FormClose</string></property><action name="a"><property name="onClick" stdset="0"><string>mnu_openClick</string></property></action>' \
  'f->setProperty("onClose", "FormClose");' 'a->setProperty("onClick", "mnu_openClick");'

refuses property '<property name="toolTip"><string>x</string></property>' 'the text property toolTip'
refuses kind '<widget class="QLineEdit" name="e"/>' 'no stand-in for the component kind QLineEdit'
refuses font '<property name="font"><font><family>Courier</family><pointsize>10</pointsize><bold>true</bold></font></property>' \
  'a font other than a family and a point size'
refuses rectangle '<property name="baseSize"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>' \
  'the rectangle baseSize'
refuses type '<property name="windowOpacity"><double>0.5</double></property>' 'a property of type double'

# The icon: a picture that is not 32x32 is refused.
printf '/* XPM */\nstatic char *x[] = {\n"2 2 1 1",\n"a c #000000",\n"aa",\n"aa"};\n' > "$work/small.xpm"
"$generator" icon "$work/small.xpm" "$work/small.ico" 2> "$work/icon.err" && fail "a 2x2 picture accepted"
grep -qF "not 32x32" "$work/icon.err" || fail "icon refusal: $(cat "$work/icon.err")"

[[ $failures -eq 0 ]] || exit 1
echo "ok"
