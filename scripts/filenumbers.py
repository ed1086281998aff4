#!/usr/bin/python3
"""Refuses every raw number conversion in the reader folders.

    scripts/filenumbers.py [build folder [source ...]]

The readers (formats/, domains/, model/ and scene/) take numbers from the text and the bytes
of files only through the parser of foundation/basic/filenumbers.h and
geometry/geometry/filenumbers.h: a coordinate, length, scale or station as a `SiteNumber` held
to the site limit, a count as a `FileCount` held to a bound the caller gives, and the numbers
that are neither (property values, durations, colours, versions, flags) through its plainly
named functions. This script reads the parsed code of every translation unit of those folders
(from the build's compile_commands.json, with libclang) and prints each raw conversion it
finds there:

- `toDouble`, `toFloat`, `toInt` and the other `to...` number conversions of QString,
  QByteArray, QStringRef, QStringView, QLatin1String, QLocale, QVariant and the JSON and CBOR
  values, and `QVariant::value<T>()` or `qvariant_cast<T>()` into a number type;
- `std::sto*`, `strto*`, `ato*`, `sscanf` and its kin, `std::from_chars`;
- `>>` from a QTextStream, QDataStream or std::istream into a number or a container of numbers;
- `qFromLittleEndian`, `qFromBigEndian`, `qFromUnaligned`, a `memcpy` or `memmove` into a
  number, and a cast of a pointer to a number type wider than a byte (the bytes of a buffer read
  as numbers).

The headers of the reader folders are read where the translation units include them, and the
bodies of templates as written (a call whose callee depends on the template's arguments counts
by its name). It exits with 1 when it printed anything, or when a translation unit does not
parse (a fatal error: a missing header; the compiler's own build has refused any other error).
Given sources, only their translation units are read.
"""
import os
import sys

import clang.cindex as ci

import parsedcode

ROOT = parsedcode.ROOT
READER_FOLDERS = ('formats', 'domains', 'model', 'scene')

NUMBER_CLASSES = {'QString', 'QByteArray', 'QStringRef', 'QStringView', 'QLatin1String',
                  'QLocale', 'QVariant', 'QJsonValue', 'QJsonValueRef', 'QJsonValueConstRef',
                  'QCborValue', 'QCborValueRef', 'QSettings'}
TO_NUMBER = {'toDouble', 'toFloat', 'toInt', 'toUInt', 'toLong', 'toULong', 'toLongLong',
             'toULongLong', 'toShort', 'toUShort', 'toReal', 'toInteger'}
C_CONVERSIONS = {'strtod', 'strtof', 'strtold', 'strtol', 'strtoll', 'strtoul', 'strtoull',
                 'strtoimax', 'strtoumax', 'atof', 'atoi', 'atol', 'atoll', 'sscanf', 'fscanf',
                 'scanf', 'vsscanf', 'vfscanf', 'stod', 'stof', 'stold', 'stoi', 'stol', 'stoll',
                 'stoul', 'stoull', 'from_chars'}
BYTE_ORDER = {'qFromLittleEndian', 'qFromBigEndian', 'qFromUnaligned'}
COPIES = {'memcpy', 'memmove', '__builtin_memcpy', '__builtin_memmove'}
STREAMS = {'QTextStream', 'QDataStream', 'basic_istream', 'basic_istringstream',
           'basic_ifstream', 'basic_iostream', 'basic_stringstream', 'basic_fstream'}
CONTAINERS = {'QVector', 'QList', 'vector', 'array', 'QPair', 'pair'}

TK = ci.TypeKind
INTEGERS = {TK.SHORT, TK.USHORT, TK.INT, TK.UINT, TK.LONG, TK.ULONG, TK.LONGLONG, TK.ULONGLONG,
            TK.INT128, TK.UINT128, TK.CHAR16, TK.CHAR32, TK.WCHAR}
BYTES = {TK.CHAR_S, TK.CHAR_U, TK.SCHAR, TK.UCHAR}
FLOATS = {TK.FLOAT, TK.DOUBLE, TK.LONGDOUBLE, TK.FLOAT128, TK.HALF}


def reader_file(path):
    if not path:
        return False
    relative = os.path.relpath(os.path.realpath(path), ROOT)
    return relative.split(os.sep, 1)[0] in READER_FOLDERS


def plain(type_):
    type_ = type_.get_canonical()
    if type_.kind in (TK.LVALUEREFERENCE, TK.RVALUEREFERENCE):
        type_ = type_.get_pointee().get_canonical()
    return type_


def number_type(type_, bytes_too=True):
    kind = plain(type_).kind
    return kind in INTEGERS or kind in FLOATS or (bytes_too and kind in BYTES) \
        or kind == TK.ENUM


def holds_numbers(type_):
    """A number, or a container (or pair) of numbers."""
    type_ = plain(type_)
    if number_type(type_):
        return True
    declaration = type_.get_declaration()
    if declaration.spelling in CONTAINERS or declaration.spelling.startswith('QVarLength'):
        count = type_.get_num_template_arguments()
        return any(holds_numbers(type_.get_template_argument_type(i)) for i in range(max(count, 0)))
    return False


def pointer_to_wide_number(type_):
    type_ = type_.get_canonical()
    if type_.kind != TK.POINTER:
        return False
    pointee = type_.get_pointee().get_canonical()
    return pointee.kind in INTEGERS or pointee.kind in FLOATS


def class_of(declaration):
    parent = declaration.semantic_parent
    return parent.spelling if parent is not None else ''


def arguments(cursor):
    return [child for child in cursor.get_children()]


def finding(cursor):
    """What raw conversion the cursor is, or None."""
    kind = cursor.kind
    if kind == ci.CursorKind.CALL_EXPR:
        declaration = cursor.referenced
        if declaration is None:
            return dependent_finding(cursor)
        name = declaration.spelling
        if declaration.kind in (ci.CursorKind.CXX_METHOD, ci.CursorKind.FUNCTION_TEMPLATE) \
                and class_of(declaration) in NUMBER_CLASSES:
            if name in TO_NUMBER:
                return '%s::%s' % (class_of(declaration), name)
            if name == 'value' and class_of(declaration) in ('QVariant', 'QSettings') \
                    and number_type(cursor.type):
                return '%s::value into %s' % (class_of(declaration), cursor.type.spelling)
        if name == 'qvariant_cast' and number_type(cursor.type):
            return 'qvariant_cast into %s' % cursor.type.spelling
        if name in C_CONVERSIONS and class_of(declaration) in ('', 'std', '__cxx11'):
            return name
        if name in C_CONVERSIONS and declaration.semantic_parent is not None \
                and declaration.semantic_parent.kind == ci.CursorKind.TRANSLATION_UNIT:
            return name
        if name in BYTE_ORDER:
            return name
        if name in COPIES:
            children = arguments(cursor)
            if len(children) > 1 and pointer_to_wide_number(stripped(children[1]).type):
                return '%s into %s' % (name, stripped(children[1]).type.spelling)
        if name == 'operator>>':
            children = arguments(cursor)
            if declaration.kind == ci.CursorKind.CXX_METHOD:
                stream = class_of(declaration)
            else:
                parameters = list(declaration.get_arguments())
                stream = plain(parameters[0].type).get_declaration().spelling if parameters else ''
            if stream in STREAMS and children and holds_numbers(children[-1].type):
                return '%s >> %s' % (stream, plain(children[-1].type).spelling)
        return None
    if kind in (ci.CursorKind.CXX_REINTERPRET_CAST_EXPR, ci.CursorKind.CSTYLE_CAST_EXPR,
                ci.CursorKind.CXX_STATIC_CAST_EXPR):
        if not pointer_to_wide_number(cursor.type):
            return None
        source = [child for child in cursor.get_children() if child.kind.is_expression()]
        if not source:
            return None
        source_type = stripped(source[-1]).type.get_canonical()
        if source_type.kind == TK.POINTER and not pointer_to_wide_number(source_type) \
                and source_type.get_pointee().get_canonical().kind != TK.RECORD:
            return 'bytes cast to %s' % cursor.type.spelling
        if source_type.kind in (TK.CONSTANTARRAY, TK.INCOMPLETEARRAY):
            return 'bytes cast to %s' % cursor.type.spelling
    return None


def dependent_finding(cursor):
    """What raw conversion a call inside a template is, where the callee is not yet known."""
    children = arguments(cursor)
    for position, child in enumerate(children):
        names = [child.spelling] + [grandchild.spelling for grandchild in child.get_children()
                                     if grandchild.kind == ci.CursorKind.OVERLOADED_DECL_REF]
        if child.kind == ci.CursorKind.MEMBER_REF_EXPR and child.spelling in TO_NUMBER:
            return 'dependent %s' % child.spelling
        for name in names:
            if name in C_CONVERSIONS or name in BYTE_ORDER:
                return name
            if name == 'operator>>' and position == 1 and len(children) == 3:
                stream = plain(children[0].type).get_declaration().spelling
                target = plain(children[2].type)
                if stream in STREAMS and (target.kind == TK.UNEXPOSED
                                          or holds_numbers(target)):
                    return '%s >> %s' % (stream, target.spelling)
    return None


def stripped(cursor):
    """The expression under implicit casts and parentheses."""
    while cursor.kind in (ci.CursorKind.UNEXPOSED_EXPR, ci.CursorKind.PAREN_EXPR):
        children = list(cursor.get_children())
        if len(children) != 1:
            break
        cursor = children[0]
    return cursor


def main():
    return parsedcode.run(reader_file, finding,
                          '%d translation units of the readers read numbers only through the parser')


if __name__ == '__main__':
    sys.exit(main())
