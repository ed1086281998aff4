#!/usr/bin/python3
"""Refuses a path joined by hand where a reader opens, writes, removes or lists a file.

    scripts/pathsfromfiles.py [build folder [source ...]]

A name that a file brings becomes a path only through basic::fileInFolder or
basic::pathInFolder, whose basic::FolderPath the readers' own openers of named files take
(basic::readFileInFolder, datamodelMesh::findFile, domainGeometry3D::readImageFile, ...): those
cannot be handed anything else. Qt's and the standard library's openers take any text, so the
type cannot stop a reader that joins a folder and a name itself and opens the result with them.
Every library takes names from files, peers, database rows or scripts: this script reads the
parsed code of every translation unit of the libraries (from the build's compile_commands.json,
with libclang) and prints each opener whose path is such a join:

- the construction of a QFile, QSaveFile, QImage, QImageReader, QImageWriter, QPixmap, QSettings,
  QDirIterator, basic::WholeFile or a standard file stream; a call of setFileName, load, save,
  open, rename, copy, link or remove on one of them or on QFile; QDir's mkdir, mkpath, rmdir,
  rmpath, remove and rename; fopen; and the program's own functions that take a path the user
  chose (a parameter named chosen...), which no name from a file may reach;
- where the path is `QDir::filePath` or `QDir::absoluteFilePath` of anything but a literal name,
  a QFileInfo of a folder and a name that is not a literal, or a `+` of '/', "/" or
  `QDir::separator()` onto a text followed by anything but literals and constants;
- in the call itself, in the initialiser of a local variable it names (and of the variable that
  one copies, and so on), or in what a function it calls returns (a function whose return is a
  join is a join, over every unit read).

Names the program makes itself are literals or constants made of them and pass; so does every
basic::FolderPath, and what a function returning one answers. It exits with 1 when it printed
anything, or when clang reports an error in a translation unit (its code would be checked only in
part).
"""
import os
import re
import sys

import clang.cindex as ci

import parsedcode

ROOT = parsedcode.ROOT
READER_FOLDERS = tuple(folder + '/' for folder in (
    'formats', 'domains', 'model', 'scene', 'bim', 'core', 'database', 'server', 'view3d', 'render',
    'app', 'foundation', 'geometry'))
# Classes whose construction takes the path first, and the calls on them that take a path.
OPENERS = {'QFile', 'QSaveFile', 'QImage', 'QImageReader', 'QImageWriter', 'QPixmap', 'QSettings',
           'QDirIterator', 'WholeFile', 'basic_ifstream', 'basic_ofstream', 'basic_fstream'}
OPENING_CALLS = {'setFileName', 'load', 'save', 'open', 'rename', 'copy', 'link', 'remove'}
FOLDER_CALLS = {'mkdir', 'mkpath', 'rmdir', 'rmpath', 'remove', 'rename'}
OPENING_FUNCTIONS = {'fopen', 'freopen'}
JOINS = {'filePath', 'absoluteFilePath'}
SLASHES = {"'/'", '"/"', "QLatin1Char ( '/' )", "QChar ( '/' )", 'QLatin1String ( "/" )',
           'QDir :: separator ( )'}
LITERAL = re.compile(r'^(?:(?:QStringLiteral|QLatin1String|QString)\s*\(\s*)?(?:u8|u|L)?"[^"]*"\s*\)?$')
CALLS = (ci.CursorKind.CALL_EXPR,)
FUNCTIONS = (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.FUNCTION_TEMPLATE)

K = ci.CursorKind


def reader_file(path):
    relative = os.path.relpath(os.path.realpath(path), ROOT)
    return relative.startswith(READER_FOLDERS) and '_autogen' not in relative


def text(cursor):
    return ' '.join(token.spelling for token in cursor.get_tokens())


def stripped(cursor):
    """The expression under implicit casts, parentheses and copies of a text."""
    while True:
        children = list(cursor.get_children())
        if len(children) != 1 or not (
                cursor.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR)
                or (cursor.kind == K.CALL_EXPR and cursor.spelling == 'QString')):
            return cursor
        cursor = children[0]


def arguments(cursor):
    return [child for child in cursor.get_children() if child.kind != K.TYPE_REF]


def is_literal(cursor):
    """A name the program makes: a string literal, or one in QStringLiteral and its kin."""
    inner = stripped(cursor)
    if inner.kind == K.STRING_LITERAL:
        return True
    spelled = text(inner)
    if spelled:
        return bool(LITERAL.match(spelled))
    # QStringLiteral expands to a lambda that holds the literal.
    return any(node.kind == K.LAMBDA_EXPR for node in inner.walk_preorder())


def is_constant(cursor):
    """A name the program holds as a constant: a const variable made from a literal."""
    inner = stripped(cursor)
    if inner.kind != K.DECL_REF_EXPR or inner.referenced is None \
            or inner.referenced.kind != K.VAR_DECL:
        return False
    variable = inner.referenced.get_definition() or inner.referenced
    return variable.type.is_const_qualified() and any(
        is_literal(child) for child in variable.get_children() if child.kind.is_expression())


def is_own_name(cursor):
    return is_literal(cursor) or is_constant(cursor)


def chain(cursor):
    """The operands of a chain of + calls, left to right."""
    if cursor.kind != K.CALL_EXPR or cursor.spelling != 'operator+':
        return [cursor]
    operands = [child for child in cursor.get_children()
                if not (stripped(child).kind == K.DECL_REF_EXPR
                        and stripped(child).spelling == 'operator+')]
    return [part for operand in operands for part in chain(stripped(operand))]


def is_slash(cursor):
    spelled = text(cursor)
    if spelled in SLASHES:
        return True
    return not spelled and bool({node.spelling for node in cursor.walk_preorder()
                                 if node.kind == K.STRING_LITERAL} & {'"/"', 'u"/"'})


def member_of(cursor, classes):
    called = cursor.referenced
    return called is not None and called.semantic_parent is not None \
        and called.semantic_parent.spelling in classes


def is_folder_path(cursor):
    return 'FolderPath' in cursor.type.spelling


def is_join(cursor):
    if cursor.kind != K.CALL_EXPR:
        return False
    called = cursor.referenced
    if cursor.spelling in JOINS and member_of(cursor, {'QDir'}):
        given = arguments(cursor)[-1:]
        return bool(given) and given[0].kind != K.MEMBER_REF_EXPR and not is_literal(given[0])
    if called is not None and called.kind == K.CONSTRUCTOR and called.spelling == 'QFileInfo':
        given = list(cursor.get_arguments())
        return len(given) == 2 and 'QDir' in given[0].type.spelling \
            and not is_own_name(given[1])
    if cursor.spelling != 'operator+':
        return False
    # A folder, a slash and a name: joined by hand unless all after the slash is the program's
    # own, a literal or a constant. A folder and a slash alone are the start of a join.
    parts = chain(cursor)
    slashes = [position for position, part in enumerate(parts) if is_slash(part)]
    if not slashes:
        return False
    name = parts[slashes[0] + 1:]
    return not name or not all(is_own_name(part) for part in name)


def variable_of(cursor):
    """The local or global variable a reference names, with its initialiser."""
    inner = stripped(cursor)
    if inner.kind == K.DECL_REF_EXPR and inner.referenced is not None \
            and inner.referenced.kind == K.VAR_DECL:
        return inner.referenced
    return None


def holds_join(cursor, followed=None):
    """Whether the expression holds a join, itself or through the variables it copies."""
    followed = set() if followed is None else followed
    if is_folder_path(cursor):
        return False
    if is_join(cursor):
        return True
    if cursor.kind == K.CALL_EXPR and cursor.spelling == 'operator+':
        return any(holds_join(part, followed) for part in chain(cursor) if part != cursor)
    variable = variable_of(cursor)
    if variable is not None:
        key = variable.get_usr() or variable.hash
        if key in followed:
            return False
        followed.add(key)
        return any(holds_join(child, followed) for child in variable.get_children())
    return any(holds_join(child, followed) for child in cursor.get_children())


def called_functions(cursor, followed=None):
    """The program's functions whose answer the expression takes, itself or through the variables
    it copies; what answers a FolderPath is the helpers' own and is left out."""
    followed = set() if followed is None else followed
    found = set()
    if is_folder_path(cursor):
        return found
    if cursor.kind == K.CALL_EXPR and cursor.referenced is not None \
            and cursor.referenced.kind in FUNCTIONS and cursor.referenced.get_usr():
        found.add(cursor.referenced.get_usr())
    variable = variable_of(cursor)
    if variable is not None:
        key = variable.get_usr() or variable.hash
        if key in followed:
            return found
        followed.add(key)
        children = variable.get_children()
    else:
        children = cursor.get_children()
    for child in children:
        found |= called_functions(child, followed)
    return found


def opened_paths(cursor):
    """The name of an opener and the expressions it takes as paths, or None."""
    if cursor.kind != K.CALL_EXPR:
        return None
    called = cursor.referenced
    if called is None:
        return None
    given = list(cursor.get_arguments())
    if called.kind == K.CONSTRUCTOR and called.spelling in OPENERS:
        return called.spelling, given[:1]
    if called.kind == K.CXX_METHOD and (
            (called.spelling in OPENING_CALLS and member_of(cursor, OPENERS))
            or (called.spelling in FOLDER_CALLS and member_of(cursor, {'QDir'}))):
        return called.spelling, given
    if called.kind == K.FUNCTION_DECL and called.spelling in OPENING_FUNCTIONS:
        return called.spelling, given[:1]
    if called.kind in FUNCTIONS:
        chosen = [argument for argument, parameter in zip(given, called.get_arguments())
                  if parameter.spelling.startswith('chosen')]
        if chosen:
            return called.spelling, chosen
    return None


def message(name, path):
    return '%s opens a path joined by hand: %s' % (name, text(path)[:120])


def finding(cursor):
    opened = opened_paths(cursor)
    if opened is None:
        return None
    name, paths = opened
    for path in paths:
        if holds_join(path):
            return message(name, path)
    return None


def _own_cursors(cursor, own):
    for child in cursor.get_children():
        if child.location.file is not None and own(child.location.file.name):
            yield from child.walk_preorder()


def _returns(function):
    """The expressions a function's return statements answer, lambdas' own left out."""
    pending = list(function.get_children())
    while pending:
        node = pending.pop()
        if node.kind == K.LAMBDA_EXPR:
            continue
        if node.kind == K.RETURN_STMT:
            yield from node.get_children()
        else:
            pending.extend(node.get_children())


class UnitJoins:
    """What a unit holds for the judgement over all units: the functions whose return is a join or
    takes the answer of other functions, and the openers whose path takes a function's answer."""

    def __init__(self, own=reader_file):
        self.own = own

    def __call__(self, unit):
        helpers = {}
        openers = []
        for cursor in _own_cursors(unit.cursor, self.own):
            if cursor.kind in FUNCTIONS and cursor.is_definition() \
                    and 'FolderPath' not in cursor.result_type.spelling:
                returned = list(_returns(cursor))
                helpers[cursor.get_usr()] = (
                    any(holds_join(value) for value in returned),
                    frozenset(usr for value in returned for usr in called_functions(value)))
                continue
            opened = opened_paths(cursor)
            if opened is None:
                continue
            name, paths = opened
            for path in paths:
                if holds_join(path):
                    break
                called = called_functions(path)
                if called:
                    location = cursor.location
                    openers.append((os.path.relpath(os.path.realpath(location.file.name), ROOT),
                                    location.line, location.column, message(name, path),
                                    frozenset(called)))
                    break
        return helpers, openers


def joined_by_helpers(units):
    """The openers whose path a function answers that returns a join, itself or through the
    functions it answers with, over the functions of every unit read."""
    helpers = {}
    for unit_helpers, _ in units:
        for usr, (direct, called) in unit_helpers.items():
            known = helpers.get(usr, (False, frozenset()))
            helpers[usr] = (known[0] or direct, known[1] | called)
    joining = {usr for usr, (direct, _) in helpers.items() if direct}
    changed = True
    while changed:
        changed = False
        for usr, (_, called) in helpers.items():
            if usr not in joining and called & joining:
                joining.add(usr)
                changed = True
    return {(path, line, column, what) for _, openers in units
            for path, line, column, what, called in openers if called & joining}


def main():
    return parsedcode.run(reader_file, finding,
                          '%d translation units of the libraries open no path joined by hand',
                          facts=UnitJoins, judge=joined_by_helpers)


if __name__ == '__main__':
    sys.exit(main())
