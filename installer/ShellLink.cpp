/*
 * Composes the contents of desktop entries, directory entries and merged menu files as UTF-8
 * bytes; writing them to disk is left to the caller. Values of entries pass through EntryValue and
 * texts of the menu file through XmlText, since the two formats reserve different characters. A
 * command line is escaped twice, first per argument by QuotedExecArgument and then as a whole by
 * EntryValue.
 */
#include "installer/ShellLink.h"

#include <QStringList>

namespace {

// A value of a desktop entry's string: escapes for the key file's own syntax.
QString EntryValue(const QString& value) {
  QString escaped;
  // A raw line break would end the value and let the rest be read as another line of the entry.
  for (const QChar c : value) {
    if (c == u'\\') escaped += QStringLiteral("\\\\");
    else if (c == u'\n') escaped += QStringLiteral("\\n");
    else if (c == u'\t') escaped += QStringLiteral("\\t");
    else if (c == u'\r') escaped += QStringLiteral("\\r");
    else escaped += c;
  }
  return escaped;
}

QString XmlText(QString text) {
  // The ampersand has to go first: replaced later, it would also hit the ones just made, and "<"
  // would end as "&amp;lt;".
  return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

}  // namespace

QString QuotedExecArgument(const QString& argument) {
  QString quoted = QStringLiteral("\"");
  for (const QChar c : argument) {
    // These four stay special inside double quotes in an Exec value, so each gets a backslash.
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    // A field code would be expanded by the launcher.
    if (c == u'%') quoted += u'%';
    quoted += c;
  }
  return quoted + u'"';
}

// A Url decides the type and wins: Program, Arguments and WorkingDirectory are then ignored.
// Throws IEShellLink for a blank name, or when both Url and Program are empty.
QByteArray TDesktopEntry::Text() const {
  if (Name.trimmed().isEmpty()) throw IEShellLink(QStringLiteral("A shortcut needs a name"));
  QString text = QStringLiteral("[Desktop Entry]\n");
  if (!Url.isEmpty()) {
    text += QStringLiteral("Type=Link\n");
  } else {
    text += QStringLiteral("Type=Application\n");
  }
  text += QStringLiteral("Name=") + EntryValue(Name) + u'\n';
  if (!Comment.isEmpty()) text += QStringLiteral("Comment=") + EntryValue(Comment) + u'\n';
  if (!Url.isEmpty()) {
    text += QStringLiteral("URL=") + EntryValue(Url) + u'\n';
  } else {
    if (Program.isEmpty()) throw IEShellLink(QStringLiteral("The shortcut %1 needs a program").arg(Name));
    QStringList exec{QuotedExecArgument(Program)};
    for (const QString& argument : Arguments) exec << QuotedExecArgument(argument);
    // The quoting comes before the escaping because a reader undoes them in the opposite order. A
    // "$" in an argument becomes "\$" by quoting and "\\$" in the file; a single backslash ends as
    // four.
    text += QStringLiteral("Exec=") + EntryValue(exec.join(u' ')) + u'\n';
    if (!WorkingDirectory.isEmpty()) text += QStringLiteral("Path=") + EntryValue(WorkingDirectory) + u'\n';
    text += QStringLiteral("Terminal=false\n");
  }
  return text.toUtf8();
}

QByteArray DirectoryEntryText(const QString& name) {
  return (QStringLiteral("[Desktop Entry]\nType=Directory\nName=") + EntryValue(name) + u'\n').toUtf8();
}

// The outer menu bears the name of the desktop's root menu, so merging adds the group as a submenu
// there. The ids must equal the file names of the entries, and directoryFile that of the
// ".directory" entry.
QByteArray MergedMenuText(const QString& groupName, const QString& directoryFile, const QStringList& entryIds) {
  QString text = QStringLiteral(
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n");
  text += QStringLiteral("    <Name>") + XmlText(groupName) + QStringLiteral("</Name>\n");
  text += QStringLiteral("    <Directory>") + XmlText(directoryFile) + QStringLiteral("</Directory>\n    <Include>\n");
  for (const QString& id : entryIds) text += QStringLiteral("      <Filename>") + XmlText(id) + QStringLiteral("</Filename>\n");
  text += QStringLiteral("    </Include>\n  </Menu>\n</Menu>\n");
  return text.toUtf8();
}
