#!/usr/bin/python3
"""Refuses a path joined by hand where a reader opens a file.

    scripts/pathsfromfiles.py [build folder [source ...]]

A name that a file brings becomes a path only through basic::fileInFolder or
basic::pathInFolder, whose basic::FolderPath the readers' own openers of named files take
(basic::readFileInFolder, datamodelMesh::findFile, ...). Qt's openers take any text, so the type
cannot stop a reader that joins a folder and a name itself and opens the result with them. Every
library takes names from files, peers, database rows or scripts: this script reads the parsed
code of every translation unit of the libraries (from the build's compile_commands.json, with
libclang) and prints each opener
(the construction of a QFile, QSaveFile, QImage, QImageReader, QPixmap or basic::WholeFile, or
a call of setFileName or load) whose path is such a join, in the call itself or in the
initialiser of the local variable it names:

- `QDir::filePath` or `QDir::absoluteFilePath` of anything but a literal name;
- a `+` of '/' or "/" onto a text, followed by anything but literals and constants.

Names the program makes itself are literals or constants made of them and pass. It exits with 1 when it printed anything,
or when clang reports an error in a translation unit (its code would be checked only in part).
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
OPENERS = {'QFile', 'QSaveFile', 'QImage', 'QImageReader', 'QPixmap', 'WholeFile'}
OPENING_CALLS = {'setFileName', 'load'}
JOINS = {'filePath', 'absoluteFilePath'}
SLASHES = {"'/'", '"/"', "QLatin1Char ( '/' )", "QChar ( '/' )", 'QLatin1String ( "/" )'}
LITERAL = re.compile(r'^(?:(?:QStringLiteral|QLatin1String|QString)\s*\(\s*)?(?:u8|u|L)?"[^"]*"\s*\)?$')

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


def is_join(cursor):
    if cursor.kind != K.CALL_EXPR:
        return False
    called = cursor.referenced
    if cursor.spelling in JOINS and called is not None and called.semantic_parent is not None \
            and called.semantic_parent.spelling == 'QDir':
        given = arguments(cursor)[-1:]
        return bool(given) and given[0].kind != K.MEMBER_REF_EXPR and not is_literal(given[0])
    if cursor.spelling != 'operator+':
        return False
    # A folder, a slash and a name: joined by hand unless all after the slash is the program's
    # own, a literal or a constant. A folder and a slash alone are the start of a join.
    parts = chain(cursor)
    slashes = [position for position, part in enumerate(parts) if is_slash(part)]
    if not slashes:
        return False
    name = parts[slashes[0] + 1:]
    return not name or not all(is_literal(part) or is_constant(part) for part in name)


def holds_join(cursor, depth=0):
    if is_join(cursor):
        return True
    if cursor.kind == K.CALL_EXPR and cursor.spelling == 'operator+':
        return any(holds_join(part, depth) for part in chain(cursor) if part != cursor)
    inner = stripped(cursor)
    if depth == 0 and inner.kind == K.DECL_REF_EXPR and inner.referenced is not None \
            and inner.referenced.kind == K.VAR_DECL:
        return any(holds_join(child, 1) for child in inner.referenced.get_children())
    return any(holds_join(child, depth) for child in cursor.get_children())


def finding(cursor):
    if cursor.kind != K.CALL_EXPR:
        return None
    called = cursor.referenced
    opener = called is not None and (
        (called.kind == K.CONSTRUCTOR and called.spelling in OPENERS)
        or (called.kind == K.CXX_METHOD and called.spelling in OPENING_CALLS
            and called.semantic_parent is not None and called.semantic_parent.spelling in OPENERS))
    if not opener:
        return None
    given = [child for child in cursor.get_children() if child.kind != K.MEMBER_REF_EXPR]
    if cursor.spelling in OPENING_CALLS:
        given = given[-1:]
    else:
        given = arguments(cursor)[:1]
    if given and holds_join(given[0]):
        return '%s opens a path joined by hand: %s' % (called.spelling, text(given[0])[:120])
    return None


def main():
    return parsedcode.run(reader_file, finding,
                          '%d translation units of the libraries open no path joined by hand')


if __name__ == '__main__':
    sys.exit(main())
