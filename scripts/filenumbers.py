#!/usr/bin/python3
"""Refuses every raw number conversion in the libraries.

    scripts/filenumbers.py [build folder [source ...]]

Every library folder takes numbers from the text and the bytes of files, peers' requests, the
team database's rows and scripts' values only through the parser of
foundation/basic/filenumbers.h and geometry/geometry/filenumbers.h: a coordinate, length, scale
or station as a `SiteNumber` held to the site limit, a count as a `FileCount` held to a bound the
caller gives, and the numbers that are neither (property values, durations, colours, versions,
flags) through its plainly named functions. This script reads the parsed code of every translation unit of the libraries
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

What is the program's own passes, told by where the value comes from in the parsed code: a
text typed into one of its widgets or shown in their items, a value of its own settings, a
literal, the pixels of an image Qt decoded, and the bits of a number copied into another. The
parser's own files and the few places that lay out the program's own memory are named below
with their reasons.

The headers of the library folders are read where the translation units include them, and the
bodies of templates as written (a call whose callee depends on the template's arguments counts
by its name). It exits with 1 when it printed anything, or when clang reports an error in a
translation unit (its code would be checked only in part). Given sources, only their translation units are read.
"""
import os
import re
import sys

import clang.cindex as ci

import parsedcode

ROOT = parsedcode.ROOT
READER_FOLDERS = ('formats', 'domains', 'model', 'scene', 'bim', 'core', 'database', 'server',
                  'view3d', 'render', 'app', 'foundation', 'geometry')
# The parser: the one place where the conversions are made and checked.
PARSER_FILES = {'foundation/basic/filenumbers.h', 'geometry/geometry/filenumbers.h',
                'geometry/geometry/sitelimits.h'}
# Code that reads numbers no file, peer, row or script brings, with the kinds of finding it may
# have: the GPU's buffers laid out and hashed from meshes already read, and the kernel's figures
# of memory in /proc.
OWN_MEMORY = {'render/xqtglData/renderobjects.cpp': ('bytes cast', 'memcpy'),
              'view3d/xqtgl/meshbuffers.cpp': ('bytes cast',),
              'foundation/basic/workerprocess.cpp': ('sscanf', 'fscanf')}
# The classes whose texts and values the user typed or the program set itself.
OWN_SOURCES = {'QSettings', 'QTreeWidgetItem', 'QTableWidgetItem', 'QListWidgetItem'}
PIXELS = {'bits', 'constBits', 'scanLine', 'constScanLine'}
LITERAL = re.compile(r'^(?:(?:QStringLiteral|QLatin1String|QString|QByteArray)\s*\(\s*)?'
                     r'(?:u8|u|L)?"[^"]*"\s*\)?$')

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


def relative_path(path):
    return os.path.relpath(os.path.realpath(path), ROOT)


def reader_file(path):
    if not path:
        return False
    relative = relative_path(path)
    return relative.split(os.sep, 1)[0] in READER_FOLDERS and relative not in PARSER_FILES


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
    """What raw conversion of a value from outside the cursor is, or None."""
    what = conversion(cursor)
    if what is None or own_value(cursor):
        return None
    allowed = OWN_MEMORY.get(relative_path(cursor.location.file.name), ())
    return None if what.startswith(allowed) else what


def derives_from_widget(declaration):
    """Whether a class is QWidget or one of its subclasses."""
    seen = set()
    while declaration is not None and declaration.spelling not in seen:
        if declaration.spelling == 'QWidget':
            return True
        seen.add(declaration.spelling)
        bases = [child.referenced for child in declaration.get_children()
                 if child.kind == ci.CursorKind.CXX_BASE_SPECIFIER and child.referenced]
        if len(bases) > 1:
            return any(derives_from_widget(base) for base in bases)
        declaration = bases[0].get_definition() if bases else None
    return False


def own_source(expression):
    """Whether a text or value is the program's own: a literal, a value of its settings, or what a
    widget or a widget's item holds."""
    inner = stripped(expression)
    if inner.kind in (ci.CursorKind.STRING_LITERAL, ci.CursorKind.INTEGER_LITERAL,
                      ci.CursorKind.FLOATING_LITERAL) \
            or LITERAL.match(' '.join(token.spelling for token in inner.get_tokens())):
        return True
    if inner.kind != ci.CursorKind.CALL_EXPR or inner.referenced is None \
            or inner.referenced.kind != ci.CursorKind.CXX_METHOD:
        return False
    owner = inner.referenced.semantic_parent
    return owner is not None and (owner.spelling in OWN_SOURCES or derives_from_widget(owner))


def own_value(cursor):
    """Whether what the conversion reads is the program's own, by where it comes from."""
    children = arguments(cursor)
    if cursor.kind == ci.CursorKind.CALL_EXPR and children:
        declaration = cursor.referenced
        name = declaration.spelling if declaration is not None else ''
        if name in COPIES:
            # The bits of a number copied into another: no bytes are read as a number.
            return len(children) > 2 and pointer_to_wide_number(stripped(children[2]).type)
        if children[0].kind == ci.CursorKind.MEMBER_REF_EXPR:
            objects = list(children[0].get_children())
            if declaration is not None and class_of(declaration) == 'QLocale':
                return len(children) > 1 and own_source(children[1])
            return bool(objects) and own_source(objects[0])
        return False
    source = [child for child in cursor.get_children() if child.kind.is_expression()]
    if not source:
        return False
    pixels = stripped(source[-1])
    # The pixels of an image, which Qt decoded into the machine's own form.
    return pixels.kind == ci.CursorKind.CALL_EXPR and pixels.spelling in PIXELS \
        and pixels.referenced is not None and class_of(pixels.referenced) == 'QImage'


def conversion(cursor):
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
                          '%d translation units of the libraries read numbers only through the '
                          'parser')


if __name__ == '__main__':
    sys.exit(main())
