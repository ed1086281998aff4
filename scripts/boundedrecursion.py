#!/usr/bin/python3
"""Every recursion in the libraries is bounded, read from the parsed code.

Reads the compile commands of a build tree, parses each source of the libraries with clang and
builds one call graph over all of them: calls, functions handed on by address, virtual calls to
every override, lambdas with the variables and parameters that hold them (a std::function that
calls itself, a generic lambda handed itself as an argument, a callback that calls back the
function it was handed to), and tables of handlers called through. Every ring of that graph must
pass a bound: a test of depth that guards the call going down, as the condition around it or as
an early exit before it (a return, a throw, a break, a continue, a call that never returns):
  - the withinLimit() of a basic::NestingLevel or basic::XmlNestingLevel, or of a helper handed
    one, or basic::checkXmlDepth() (a level over a counter that each call starts afresh is none),
  - a counter of depth the function changes (or a parameter it is handed by value) compared with
    a limit, or the size of a list it grows compared with a constant limit of depth or nesting,
  - a guard made before the call whose constructor throws beyond such a limit,
  - or a function whose definition says why its recursion is bounded, in a comment on the line
    of its name (or the line before it): "NOLINT(misc-no-recursion): the reason" (or
    NOLINTNEXTLINE). clang-tidy's own check reads the same comment.
Fails, naming each, on a ring that goes round every bound, on a level declared whose
withinLimit() nothing asks, on such a comment at a function in no ring or at one the bounds
above already bound (the reason would hide a bound that an edit breaks), and on a source that
does not parse.

    boundedrecursion.py BUILD_DIR [--jobs N] [--sources PATTERN]
                                                 the libraries of the tree the build was made from
    boundedrecursion.py --fixtures FOLDER        the sources below it, judged as one build,
                                                 against their "// expect:" lines
"""

import argparse
import ctypes
import functools
import json
import multiprocessing
import os
import re
import sys

import clang.cindex as ci

import parsedcode

# The libraries: the readers of files, scripts, the remote channel, web forms and the project
# server database, the models they fill and the primitives they read into.
LIBRARY_FOLDERS = ("formats", "bim", "core", "domains", "model", "scene", "database", "server",
                   "foundation", "geometry", "render", "view3d", "app")
LEVEL_TYPES = re.compile(r"\bbasic::(Xml)?NestingLevel\b")
# A counter of depth is a variable of such a name that changes; a limit is a constant, a literal or
# a variable named as one.
COUNTER_NAME = re.compile(r"depth|level|nesting", re.IGNORECASE)
LIMIT_NAME = re.compile(r"max|limit", re.IGNORECASE)
RELATIONS = {"<", "<=", ">", ">=", "==", "!="}
EXITS = {ci.CursorKind.RETURN_STMT, ci.CursorKind.BREAK_STMT, ci.CursorKind.CONTINUE_STMT,
         ci.CursorKind.CXX_THROW_EXPR}
LABELS = {ci.CursorKind.CASE_STMT, ci.CursorKind.DEFAULT_STMT, ci.CursorKind.LABEL_STMT}
HEADS = {ci.CursorKind.DECL_STMT, ci.CursorKind.VAR_DECL}
# The methods that grow a list: a list of what is open, whose size a walk sets against a limit.
GROWERS = {"append", "push_back", "emplace_back", "push", "insert", "prepend", "push_front",
           "emplace", "emplace_front", "enqueue", "add"}
MARKER = re.compile(r"NOLINT(NEXTLINE)?\(misc-no-recursion\)\s*:?\s*(.*)")
FUNCTIONS = {ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.CONSTRUCTOR,
             ci.CursorKind.DESTRUCTOR, ci.CursorKind.CONVERSION_FUNCTION,
             ci.CursorKind.FUNCTION_TEMPLATE}
VARIABLES = {ci.CursorKind.VAR_DECL, ci.CursorKind.PARM_DECL, ci.CursorKind.FIELD_DECL}
SCOPES = {ci.CursorKind.NAMESPACE, ci.CursorKind.CLASS_DECL, ci.CursorKind.STRUCT_DECL,
          ci.CursorKind.CLASS_TEMPLATE, ci.CursorKind.UNION_DECL,
          ci.CursorKind.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION, ci.CursorKind.LINKAGE_SPEC,
          ci.CursorKind.UNEXPOSED_DECL}
CLASSES = {ci.CursorKind.CLASS_DECL, ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_TEMPLATE}
WRAPPERS = {ci.CursorKind.UNEXPOSED_EXPR, ci.CursorKind.PAREN_EXPR, ci.CursorKind.CALL_EXPR}


def _overridden(cursor):
    """The methods a method overrides, each as its USR and its file."""
    lib = ci.conf.lib
    if not hasattr(lib, "_velmar_overridden"):
        lib.clang_getOverriddenCursors.argtypes = [
            ci.Cursor, ctypes.POINTER(ctypes.POINTER(ci.Cursor)), ctypes.POINTER(ctypes.c_uint)]
        lib.clang_disposeOverriddenCursors.argtypes = [ctypes.POINTER(ci.Cursor)]
        lib._velmar_overridden = True
    found = ctypes.POINTER(ci.Cursor)()
    count = ctypes.c_uint()
    lib.clang_getOverriddenCursors(cursor, ctypes.byref(found), ctypes.byref(count))
    usrs = [(usr_of(found[i]), found[i].location.file.name if found[i].location.file else "")
            for i in range(count.value)]
    if count.value:
        lib.clang_disposeOverriddenCursors(found)
    return usrs


# The USR of what only its own file sees (a static function, a function of an anonymous
# namespace, a local variable) names the file by its base name alone: two sources of one name
# in two folders would give their functions one node, seen at one of the two places.
FILE_LOCAL_USR = re.compile(r"^c:([^@]+)@")


@functools.lru_cache(maxsize=None)
def _real_path(name):
    return os.path.realpath(name)


def usr_of(cursor):
    """A cursor's USR, naming the whole path of the file for what only its own file sees."""
    usr = cursor.get_usr()
    match = FILE_LOCAL_USR.match(usr)
    if match and cursor.location.file is not None:
        return "c:%s@%s" % (_real_path(cursor.location.file.name), usr[match.end():])
    return usr


def qualified_name(cursor):
    parts = []
    while cursor is not None and cursor.kind != ci.CursorKind.TRANSLATION_UNIT:
        if cursor.spelling:
            parts.append(cursor.spelling)
        cursor = cursor.semantic_parent
    return "::".join(reversed(parts))


class Reader:
    """The graph one source gives: nodes with where they are, edges, levels and bounds."""

    def __init__(self, root, wanted):
        self.root = root
        self.wanted = wanted  # whether a file's definitions belong to the checked libraries
        self.nodes = {}  # id -> [name, file, line, marker or None]
        self.edges = {}  # id -> set of ids
        self.bounded = set()
        self.levels = {}  # usr of a level variable -> [file, line, asked]
        self.lines = {}
        self.file_ok = {}
        self.lambda_names = {}  # lambda node -> the name of the variable that holds it
        self.parameters = {}  # usr of a parameter -> its node
        self.bases = {}  # usr of a class -> the usrs of its direct bases
        self.stops = []  # (node, function) for the code after a call or a variable made
        self.stopping = set()  # the functions that throw when a depth passes its limit
        self.guard_count = 0
        self.handed_counter = False
        self.handed_guards = set()  # the guards of a test of a counter handed by value
        self.kept = set()  # (source, target) of a call handing no counter on changed
        self.changing = set()  # (source, target) of a call handing a counter on changed
        self.advanced = set()  # the variables the function being read changes
        self.idle_levels = set()  # the levels that count in a counter of their own call
        self.variable_names = {}  # usr of a variable that holds callables -> its name
        self.classes_of = {}  # usr of a virtual method called -> its class
        self.owner_class = {}  # node of a method or a lambda in one -> its class
        self.asking = set()  # the parameters whose withinLimit() their function asks
        self.handed = []  # (level, parameter) for each level handed to a function

    def edge(self, source, target):
        if source and target and not target.startswith("c:@N@std@"):
            self.edges.setdefault(source, set()).add(target)

    def is_ours(self, cursor):
        location = cursor.location
        if location.file is None:
            return False
        name = location.file.name
        if name not in self.file_ok:
            self.file_ok[name] = self.wanted(os.path.realpath(name))
        return self.file_ok[name]

    def source_lines(self, name):
        if name not in self.lines:
            with open(name, encoding="utf-8", errors="replace") as text:
                self.lines[name] = text.read().split("\n")
        return self.lines[name]

    def marker(self, name, first, last):
        """The reason that a comment on lines first to last, or NEXTLINE before one of them,
        gives: the text after it, or the comment on the line above a marker that has none."""
        lines = self.source_lines(name)
        for number in range(max(first - 1, 1), min(last, len(lines)) + 1):
            match = MARKER.search(lines[number - 1])
            if not match or (not match.group(1) and number < first) or (
                    match.group(1) and number == last):
                continue
            reason = match.group(2).strip()
            above = lines[number - 2].strip() if number > 1 else ""
            if not reason and match.group(1) and above.startswith("//"):
                reason = above.lstrip("/ ")
            return reason or "(no reason)"
        return None

    def add_node(self, node, name, cursor, first_line):
        location = cursor.location
        file_name = os.path.relpath(os.path.realpath(location.file.name), self.root)
        if node not in self.nodes:
            self.nodes[node] = [name, file_name, location.line,
                                self.marker(location.file.name, first_line, location.line)]

    def read(self, cursor):
        for child in cursor.get_children():
            if not self.is_ours(child):
                continue
            if child.kind in FUNCTIONS:
                self.function(child)
            elif child.kind in (ci.CursorKind.VAR_DECL, ci.CursorKind.FIELD_DECL):
                # A table of handlers: the functions whose addresses it holds are called by
                # whoever calls through it.
                self.variable_names[usr_of(child)] = qualified_name(child)
                self.advanced = set()
                self.body(child, usr_of(child))
            elif child.kind in SCOPES:
                if child.kind in CLASSES:
                    bases = [usr_of(b.referenced) for b in child.get_children()
                             if b.kind == ci.CursorKind.CXX_BASE_SPECIFIER and b.referenced]
                    self.bases.setdefault(usr_of(child), set()).update(bases)
                self.read(child)

    def function(self, cursor):
        usr = usr_of(cursor)
        if cursor.kind == ci.CursorKind.CXX_METHOD:
            # Overrides of the libraries' own virtuals only: a call through one of Qt's (a
            # proxy model asking its source's data()) walks Qt's objects, not what a file holds.
            for base, base_file in _overridden(cursor):
                if not base_file or not self.wanted(os.path.realpath(base_file)):
                    continue
                self.edge("virtual:" + base, usr)
                self.edge("virtual:" + base, "virtual:" + usr)
        if not cursor.is_definition():
            return
        self.add_node(usr, qualified_name(cursor), cursor, cursor.extent.start.line)
        parent = cursor.semantic_parent
        if parent is not None and parent.kind in CLASSES:
            self.owner_class[usr] = usr_of(parent)
        for index, argument in enumerate(cursor.get_arguments()):
            self.edge(usr_of(argument), "parameter:%s#%d" % (usr, index))
            self.parameters[usr_of(argument)] = "parameter:%s#%d" % (usr, index)
        self.advanced = self.advanced_in(cursor)
        for child in cursor.get_children():
            self.body(child, usr)

    def advanced_in(self, function):
        """The variables a function changes: counts up or down, assigns, grows as a list, or
        hands to a variable it makes (a level, a guard)."""
        advanced = set()
        for child in function.walk_preorder():
            children = list(child.get_children())
            changed = []
            if child.kind == ci.CursorKind.UNARY_OPERATOR and children:
                tokens = [t.spelling for t in child.get_tokens()]
                if tokens and (tokens[0] in ("++", "--") or tokens[-1] in ("++", "--")):
                    changed.append(children[0])
            elif child.kind == ci.CursorKind.COMPOUND_ASSIGNMENT_OPERATOR and children:
                changed.append(children[0])
            elif child.kind == ci.CursorKind.BINARY_OPERATOR and len(children) == 2 and \
                    self.operator(child, *children) == "=":
                changed.append(children[0])
            elif child.kind == ci.CursorKind.CALL_EXPR and child.referenced is not None:
                if child.referenced.kind == ci.CursorKind.CONSTRUCTOR:
                    changed += children
                elif child.referenced.spelling in GROWERS and children and \
                        children[0].kind == ci.CursorKind.MEMBER_REF_EXPR:
                    changed.append(children[0])
            for expression in changed:
                variable = self.held_in(expression)
                if variable is not None:
                    advanced.add(variable)
        return advanced

    def changes_counter(self, argument):
        """Whether an argument hands a counter of depth on changed: depth + 1, ++depth, or a
        local variable made so."""
        while argument.kind in (ci.CursorKind.UNEXPOSED_EXPR, ci.CursorKind.PAREN_EXPR) and \
                len(list(argument.get_children())) == 1:
            argument = next(argument.get_children())
        children = list(argument.get_children())
        if argument.kind == ci.CursorKind.DECL_REF_EXPR and argument.referenced is not None \
                and argument.referenced.kind == ci.CursorKind.VAR_DECL:
            made = [c for c in argument.referenced.get_children()
                    if c.kind not in (ci.CursorKind.TYPE_REF, ci.CursorKind.NAMESPACE_REF)]
            return len(made) == 1 and self.changes_counter(made[0])
        if argument.kind == ci.CursorKind.BINARY_OPERATOR and len(children) == 2:
            changing = self.operator(argument, *children) in ("+", "-")
        elif argument.kind == ci.CursorKind.UNARY_OPERATOR and children:
            tokens = [t.spelling for t in argument.get_tokens()]
            changing = bool(tokens) and tokens[0] in ("++", "--")
        else:
            return False
        return changing and any(
            c.referenced is not None and c.referenced.kind in VARIABLES
            and COUNTER_NAME.search(c.referenced.spelling) for c in argument.walk_preorder()
            if c.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR))

    def is_advanced(self, variable):
        """Whether a counter changes on the way down: a parameter taken by value (each call
        is handed its own), or a variable the function changes."""
        if variable.kind == ci.CursorKind.PARM_DECL and \
                variable.type.kind != ci.TypeKind.LVALUEREFERENCE:
            return True
        return usr_of(variable) in self.advanced

    def lambda_node(self, cursor):
        location = cursor.location
        return "lambda:%s:%d:%d" % (location.file.name, location.line, location.column)

    def callee_of(self, expression):
        """The node an expression names as a thing to call: a function, a lambda or a variable."""
        while expression.kind in WRAPPERS:
            children = list(expression.get_children())
            converts = (expression.kind != ci.CursorKind.CALL_EXPR
                        or (expression.referenced is not None
                            and expression.referenced.kind == ci.CursorKind.CONSTRUCTOR))
            if len(children) != 1 or not converts:
                break
            expression = children[0]
        if expression.kind == ci.CursorKind.LAMBDA_EXPR:
            return self.lambda_node(expression)
        if expression.kind == ci.CursorKind.UNARY_OPERATOR:
            children = list(expression.get_children())
            return self.callee_of(children[0]) if len(children) == 1 else None
        if expression.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR):
            target = expression.referenced
            if target is not None and (target.kind in VARIABLES or target.kind in FUNCTIONS):
                return usr_of(target)
        return None

    def held_in(self, expression):
        """The variable that holds what an expression calls, an element of a table of handlers
        among them (handlers[kind], handlers.value(name), (this->*handlers[kind])): the first
        variable the expression names."""
        for child in expression.walk_preorder():
            if child.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR) and \
                    child.referenced is not None and child.referenced.kind in VARIABLES:
                return usr_of(child.referenced)
        return None

    def functions_in(self, expression):
        """The functions an expression takes the address of or holds, not those it calls."""
        found = []
        if expression.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR):
            if expression.referenced is not None and expression.referenced.kind in FUNCTIONS:
                found.append(usr_of(expression.referenced))
        children = list(expression.get_children())
        if expression.kind == ci.CursorKind.CALL_EXPR and children:
            children = children[1:]
        for child in children:
            if child.kind not in (ci.CursorKind.COMPOUND_STMT, ci.CursorKind.LAMBDA_EXPR):
                found += self.functions_in(child)
        return found

    def lambdas_in(self, expression):
        found = []
        if expression.kind == ci.CursorKind.LAMBDA_EXPR:
            return [expression]
        for child in expression.get_children():
            if child.kind != ci.CursorKind.COMPOUND_STMT:
                found += self.lambdas_in(child)
        return found

    def hold(self, variable, expression):
        """A variable that an expression holding lambdas or functions initializes, is assigned
        or is handed to keep."""
        for function in self.functions_in(expression):
            self.edge(variable, function)
        for held in self.lambdas_in(expression):
            node = self.lambda_node(held)
            self.edge(variable, node)
            parameters = [c for c in held.get_children() if c.kind == ci.CursorKind.PARM_DECL]
            for index, parameter in enumerate(parameters):
                self.edge(usr_of(parameter), "parameter:%s#%d" % (variable, index))

    def call(self, cursor, owner, source):
        children = list(cursor.get_children())
        target = cursor.referenced
        if not children:
            return
        if target is not None and target.kind in FUNCTIONS and target.spelling != "operator()":
            usr = usr_of(target)
            first = children[0]
            is_member = first.kind == ci.CursorKind.MEMBER_REF_EXPR
            qualified = any(t.spelling == "::" for t in first.get_tokens())
            if target.is_virtual_method() and not qualified:
                # Resolved once every source is read: a call into the caller's own hierarchy
                # (a node asking its children) may reach every override, one into another
                # (a project asking its model) reaches what it names.
                target_class = usr_of(target.semantic_parent) if target.semantic_parent else ""
                self.classes_of[usr] = target_class
                self.edge(source, "virtual-call:%s|%s" % (usr, self.owner_class.get(owner, "")))
            else:
                self.edge(source, usr)
            arguments = children[1:] if (is_member or self.callee_of(first) == usr) else children
            if target.spelling == "operator=" and arguments:
                return
            if is_member and arguments:
                # Handlers put into a table: table.insert(name, &readElement).
                kept_in = self.held_in(first)
                if kept_in is not None:
                    for argument in arguments:
                        self.hold(kept_in, argument)
        else:
            # A call of an object: a lambda, a std::function, a parameter of a generic lambda or
            # an element of a table of handlers.
            callee = self.callee_of(children[0]) or self.held_in(children[0])
            if callee is None:
                return
            self.edge(source, callee)
            usr = callee
            arguments = [c for c in children[1:]
                         if not (c.referenced is not None and c.referenced.spelling == "operator()"
                                 and c.kind != ci.CursorKind.CALL_EXPR)]
        changed = any(self.changes_counter(argument) for argument in arguments)
        (self.changing if changed else self.kept).add((source, usr.split("|")[0]))
        for index, argument in enumerate(arguments):
            held = self.callee_of(argument)
            if held is not None:
                self.edge("parameter:%s#%d" % (usr, index), held)
                if held in self.levels:
                    self.handed.append((held, "parameter:%s#%d" % (usr, index)))

    def guarded(self, source, owner):
        """A node between the calls a bound test guards and the function that makes them."""
        self.guard_count += 1
        node = "guard:%s#%d" % (owner, self.guard_count)
        self.edge(source, node)
        self.bounded.add(node)
        if self.handed_counter:
            self.handed_guards.add(node)
        self.handed_counter = False
        return node

    def operator(self, cursor, left, right):
        """The spelling of a binary operator, the token between its operands."""
        tokens = cursor.translation_unit.get_tokens(
            extent=ci.SourceRange.from_locations(left.extent.end, right.extent.start))
        for token in tokens:
            if token.extent.start.offset >= left.extent.end.offset:
                return token.spelling
        return None

    def names_counter(self, expression):
        """Whether an expression reads a counter of depth: a variable, parameter, member or
        accessor named as one that is no constant and no limit."""
        for child in expression.walk_preorder():
            if child.kind not in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR):
                continue
            target = child.referenced
            if target is None or not COUNTER_NAME.search(target.spelling) or \
                    LIMIT_NAME.search(target.spelling):
                continue
            if target.kind in VARIABLES and not target.type.is_const_qualified() and \
                    self.is_advanced(target):
                if target.kind == ci.CursorKind.PARM_DECL and \
                        target.type.kind != ci.TypeKind.LVALUEREFERENCE:
                    self.handed_counter = True
                return True
            if target.kind == ci.CursorKind.CXX_METHOD:
                return True
        return False

    def names_limit(self, expression):
        """Whether an expression is a limit: a literal, a constant or a variable named as one."""
        for child in expression.walk_preorder():
            if child.kind == ci.CursorKind.INTEGER_LITERAL:
                return True
            target = child.referenced if child.kind in (
                ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR) else None
            if target is not None and (target.kind == ci.CursorKind.ENUM_CONSTANT_DECL or (
                    target.kind in VARIABLES and (target.type.is_const_qualified()
                                                  or LIMIT_NAME.search(target.spelling)))):
                return True
        return False

    def counts_one_call(self, level):
        """Whether a nesting level counts in a plain local variable of its function, which each
        call starts afresh: such a level is never beyond its limit."""
        for child in level.walk_preorder():
            target = child.referenced if child.kind == ci.CursorKind.DECL_REF_EXPR else None
            if target is None or target.kind != ci.CursorKind.VAR_DECL or target == level:
                continue
            parent = target.semantic_parent
            return (parent is not None and parent.kind in FUNCTIONS
                    and target.storage_class != ci.StorageClass.STATIC
                    and target.type.kind != ci.TypeKind.LVALUEREFERENCE)
        return False

    def varies(self, expression):
        """Whether an expression reads a variable that is no constant, or calls a function."""
        for child in expression.walk_preorder():
            if child.kind == ci.CursorKind.CALL_EXPR:
                return True
            target = child.referenced if child.kind in (
                ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR) else None
            if target is not None and target.kind in VARIABLES and \
                    not target.type.is_const_qualified():
                return True
        return False

    def counts_against(self, counter, limit):
        """Whether a comparison sets a counter of depth against a limit: a counter named as one
        against a limit, or anything that varies (the size of a list of open units) against a
        constant limit of depth or nesting."""
        if self.names_counter(counter) and not self.names_counter(limit) and \
                self.names_limit(limit):
            return True
        counted = [c.referenced for c in counter.walk_preorder()
                   if c.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR)
                   and c.referenced is not None and c.referenced.kind in VARIABLES]
        return any(self.is_advanced(v) for v in counted) and not self.varies(limit) and any(
            child.referenced is not None and COUNTER_NAME.search(child.referenced.spelling)
            and (child.referenced.kind == ci.CursorKind.ENUM_CONSTANT_DECL
                 or (child.referenced.kind in VARIABLES
                     and child.referenced.type.is_const_qualified()))
            for child in limit.walk_preorder()
            if child.kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR))

    def bound_test(self, expression, children):
        """What a test of depth answers when it is true: True for within the limit, False for
        beyond it; None for an expression that tests no depth."""
        if expression.kind == ci.CursorKind.CALL_EXPR:
            target = expression.referenced
            if target is None:
                return None
            if target.spelling == "withinLimit":
                member = list(children[0].get_children()) if children else []
                asked = self.callee_of(member[0]) if member else None
                return None if asked in self.idle_levels else True
            if target.spelling == "checkXmlDepth":
                return True
            # A helper handed a level, which it asks: a level over a counter each call starts
            # afresh bounds nothing there either.
            handed = [c for c in children[1:] + children[:1] if "NestingLevel" in c.type.spelling]
            if target.result_type.kind == ci.TypeKind.BOOL and any(
                    self.callee_of(c) not in self.idle_levels for c in handed):
                return True
            return None
        if expression.kind != ci.CursorKind.BINARY_OPERATOR or len(children) != 2:
            return None
        operator = self.operator(expression, *children)
        if operator not in RELATIONS:
            return None
        left, right = children
        if self.counts_against(left, right):
            counter_left = True
        elif self.counts_against(right, left):
            counter_left = False
        else:
            return None
        if operator in ("==", "!="):
            return operator == "!="
        return operator in (("<", "<=") if counter_left else (">", ">="))

    def test(self, expression, value):
        """within_when() for a condition of its own, noting whether a counter it reads is a
        parameter handed by value: such a test bounds only a ring that hands the counter on
        changed."""
        self.handed_counter = False
        return self.within_when(expression, value)

    def within_when(self, expression, value):
        """Whether an expression that answered value says that the depth is within its limit."""
        children = list(expression.get_children())
        if expression.kind in (ci.CursorKind.UNEXPOSED_EXPR, ci.CursorKind.PAREN_EXPR) and \
                len(children) == 1:
            return self.within_when(children[0], value)
        if expression.kind == ci.CursorKind.UNARY_OPERATOR and len(children) == 1:
            first = next(expression.get_tokens(), None)
            return first is not None and first.spelling == "!" and \
                self.within_when(children[0], not value)
        answer = self.bound_test(expression, children)
        if answer is not None:
            return answer == value
        if expression.kind == ci.CursorKind.BINARY_OPERATOR and len(children) == 2:
            operator = self.operator(expression, *children)
            left, right = children
            if operator == "&&":
                if value:
                    return self.within_when(left, True) or self.within_when(right, True)
                return self.within_when(left, False) and self.within_when(right, False)
            if operator == "||":
                if value:
                    return self.within_when(left, True) and self.within_when(right, True)
                return self.within_when(left, False) or self.within_when(right, False)
        return False

    def leaves(self, statement):
        """Whether a statement leaves the code after it: a return, a throw, a break, a continue
        or a call that never returns, alone or in its block."""
        while statement.kind == ci.CursorKind.UNEXPOSED_EXPR and \
                len(list(statement.get_children())) == 1:
            statement = next(statement.get_children())
        if statement.kind in EXITS:
            return True
        if statement.kind == ci.CursorKind.CALL_EXPR:
            # A call of a function that never returns: [[noreturn]], as one that throws is.
            target = statement.referenced
            return target is not None and any(
                child.kind == ci.CursorKind.UNEXPOSED_ATTR
                and any(t.spelling == "noreturn" for t in child.get_tokens())
                for child in target.get_children())
        return statement.kind == ci.CursorKind.COMPOUND_STMT and any(
            self.leaves(child) for child in statement.get_children())

    def throws(self, statement):
        return any(c.kind == ci.CursorKind.CXX_THROW_EXPR for c in statement.walk_preorder())

    def branches(self, cursor):
        """The condition of an if and its branches, the declarations before it aside."""
        children = [c for c in cursor.get_children()]
        while len(children) > 2 and children[0].kind in HEADS:
            children = children[1:]
        return children[0], children[1:]

    def after(self, statement, owner, source):
        """The source of the calls after a statement of a block: a node that bounds them when the
        statement leaves beyond the limit."""
        while statement.kind in LABELS:
            statement = list(statement.get_children())[-1]
        if statement.kind == ci.CursorKind.IF_STMT:
            condition, branches = self.branches(statement)
            if len(branches) == 1 and self.leaves(branches[0]) and \
                    self.test(condition, False):
                return self.guarded(source, owner)
            return source
        # A variable whose constructor, or a call whose function, stops the reader beyond a
        # limit by an exception: known once every source is read.
        made = None
        if statement.kind == ci.CursorKind.DECL_STMT:
            for variable in statement.get_children():
                for child in variable.get_children():
                    if child.kind == ci.CursorKind.CALL_EXPR and child.referenced is not None \
                            and child.referenced.kind == ci.CursorKind.CONSTRUCTOR:
                        made = usr_of(child.referenced)
        elif statement.kind in (ci.CursorKind.CALL_EXPR, ci.CursorKind.UNEXPOSED_EXPR):
            while statement.kind == ci.CursorKind.UNEXPOSED_EXPR and \
                    len(list(statement.get_children())) == 1:
                statement = next(statement.get_children())
            if statement.kind == ci.CursorKind.CALL_EXPR and statement.referenced is not None:
                made = usr_of(statement.referenced)
        if made is None:
            return source
        self.guard_count += 1
        node = "stop:%s#%d" % (owner, self.guard_count)
        self.edge(source, node)
        self.stops.append((node, made))
        return node

    def body(self, cursor, owner, source=None):
        source = source or owner
        kind = cursor.kind
        children = list(cursor.get_children())
        if kind == ci.CursorKind.COMPOUND_STMT:
            entered = source
            for statement in children:
                if statement.kind in LABELS:
                    # A label is reached from elsewhere: what stood before it bounds nothing.
                    source = entered
                self.body(statement, owner, source)
                source = self.after(statement, owner, source)
            return
        if kind == ci.CursorKind.IF_STMT:
            condition, branches = self.branches(cursor)
            for head in children[:children.index(condition)]:
                self.body(head, owner, source)
            self.body(condition, owner, source)
            for branch, value in zip(branches, (True, False)):
                self.body(branch, owner, self.guarded(source, owner)
                          if self.test(condition, value) else source)
                if value and self.throws(branch) and self.within_when(condition, False):
                    self.stopping.add(owner)
            return
        if kind in (ci.CursorKind.WHILE_STMT, ci.CursorKind.FOR_STMT) and children:
            for part in children[:-1]:
                self.body(part, owner, source)
            self.handed_counter = False
            tests = any(self.within_when(part, True) for part in children[:-1]
                        if part.kind not in HEADS)
            self.body(children[-1], owner, self.guarded(source, owner) if tests else source)
            return
        if kind == ci.CursorKind.CONDITIONAL_OPERATOR and len(children) == 3:
            self.body(children[0], owner, source)
            for branch, value in zip(children[1:], (True, False)):
                self.body(branch, owner, self.guarded(source, owner)
                          if self.test(children[0], value) else source)
            return
        if kind == ci.CursorKind.BINARY_OPERATOR and len(children) == 2:
            operator = self.operator(cursor, *children)
            if operator in ("&&", "||"):
                self.body(children[0], owner, source)
                bounds = self.test(children[0], operator == "&&")
                self.body(children[1], owner,
                          self.guarded(source, owner) if bounds else source)
                return
            if operator == "=":
                kept_in = self.held_in(children[0])
                if kept_in is not None:
                    self.hold(kept_in, children[1])
        if kind == ci.CursorKind.LAMBDA_EXPR:
            node = self.lambda_node(cursor)
            outer = self.nodes[owner][0].split(" [")[0] if owner in self.nodes else \
                self.variable_names.get(owner, owner)
            self.add_node(node, "%s [%s]" % (outer, self.lambda_names.get(node, "lambda")),
                          cursor, cursor.extent.start.line)
            self.edge(source, node)
            if owner in self.owner_class:
                self.owner_class[node] = self.owner_class[owner]
            owner = source = node
        elif kind == ci.CursorKind.VAR_DECL:
            if LEVEL_TYPES.search(cursor.type.spelling) or cursor.type.spelling in (
                    "const basic::NestingLevel", "const basic::XmlNestingLevel"):
                self.levels.setdefault(usr_of(cursor), [
                    os.path.relpath(os.path.realpath(cursor.location.file.name), self.root),
                    cursor.location.line, False, owner])
                if self.counts_one_call(cursor):
                    self.idle_levels.add(usr_of(cursor))
            self.hold(usr_of(cursor), cursor)
            for held in self.lambdas_in(cursor):
                self.lambda_names[self.lambda_node(held)] = cursor.spelling
        elif kind == ci.CursorKind.CALL_EXPR:
            target = cursor.referenced
            if target is not None and target.spelling == "operator=" and children:
                assigned = self.held_in(children[0])
                if assigned is not None:
                    self.hold(assigned, cursor)
                    for held in self.lambdas_in(cursor):
                        self.lambda_names[self.lambda_node(held)] = children[0].spelling
            self.call(cursor, owner, source)
        elif kind == ci.CursorKind.MEMBER_REF_EXPR and cursor.spelling == "withinLimit":
            variable = self.callee_of(children[0]) if children else None
            if variable in self.levels:
                self.levels[variable][2] = True
            elif variable in self.parameters:
                # A function that asks a level it is handed: the caller's level is asked.
                self.asking.add(self.parameters[variable])
        elif kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR):
            target = cursor.referenced
            if target is not None and target.kind in FUNCTIONS:
                self.edge(source, usr_of(target))
        for child in children:
            self.body(child, owner, source)

    def result(self):
        return {"nodes": self.nodes, "edges": {k: sorted(v) for k, v in self.edges.items()},
                "bounded": sorted(self.bounded),
                "levels": {k: v[:4] for k, v in self.levels.items()},
                "asking": sorted(self.asking), "handed": self.handed,
                "bases": {k: sorted(v) for k, v in self.bases.items()},
                "classes": self.classes_of, "stops": self.stops,
                "stopping": sorted(self.stopping), "handed_guards": sorted(self.handed_guards),
                "kept": sorted(self.kept), "changing": sorted(self.changing)}


def parse(job):
    root, folders, entry = job
    prefixes = tuple(os.path.normpath(os.path.join(root, f)) + os.sep for f in folders)
    wanted = (lambda path: path.startswith(prefixes))
    unit, diagnostics = parsedcode.parse(entry, full=True)
    errors = ["%s:%d: %s" % (os.path.relpath(name, root) if name != "?" else name, line, text)
              for name, line, text in diagnostics]
    if unit is None:
        return entry["file"], None, errors
    reader = Reader(root, wanted)
    reader.read(unit.cursor)
    return entry["file"], reader.result(), errors[:5]


def strongly_connected(nodes, edges):
    """The strongly connected components of a graph (iterative Tarjan), each a list."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    components = []
    counter = 0
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(edges.get(start, ())))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in nodes:
                    continue
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(edges.get(successor, ()))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(component)
    return components


def rings(nodes, edges):
    """The components of a graph that hold a ring: two members or more, or one calling itself."""
    return [c for c in strongly_connected(nodes, edges)
            if len(c) > 1 or c[0] in edges.get(c[0], ())]


def judge(results):
    """The problems of the merged graphs of all sources."""
    nodes, edges, bounded, levels, asking, handed = {}, {}, set(), {}, set(), []
    for result in results:
        for key, value in result["nodes"].items():
            if key not in nodes or (value[3] and not nodes[key][3]):
                nodes[key] = value
        for key, targets in result["edges"].items():
            edges.setdefault(key, set()).update(targets)
        bounded.update(result["bounded"])
        for key, value in result["levels"].items():
            if key not in levels or value[2]:
                levels[key] = value
        asking.update(result["asking"])
        handed += result["handed"]
    bases, classes = {}, {}
    for result in results:
        for key, value in result.get("bases", {}).items():
            bases.setdefault(key, set()).update(value)
        classes.update(result.get("classes", {}))

    def ancestors(start):
        seen, open_ = {start}, [start]
        while open_:
            for base in bases.get(open_.pop(), ()):
                if base not in seen:
                    seen.add(base)
                    open_.append(base)
        return seen

    for node in [n for n in edges for t in edges[n] if t.startswith("virtual-call:")]:
        for target in [t for t in edges[node] if t.startswith("virtual-call:")]:
            usr, caller_class = target[len("virtual-call:"):].rsplit("|", 1)
            own = caller_class and classes.get(usr) in ancestors(caller_class)
            edges[node].discard(target)
            edges[node].add("virtual:" + usr if own else usr)
    stopping = {f for result in results for f in result.get("stopping", [])}
    for result in results:
        for node, function in result.get("stops", []):
            if function in stopping:
                bounded.add(node)
    for level, parameter in handed:
        if parameter in asking and level in levels:
            levels[level][2] = True
    every = set(nodes) | set(edges) | {t for ts in edges.values() for t in ts}
    problems = []
    described = lambda n: "%s:%d %s" % (nodes[n][1], nodes[n][2], nodes[n][0])
    in_rings = set()
    for ring in rings(every, edges):
        in_rings.update(ring)
        members = set(ring)
        open_members = {n for n in members if n not in bounded
                        and not (n in nodes and nodes[n][3])}
        # A ring only of variables and parameters handing a callable on to each other (a
        # walk passing its callback down) calls nothing: a ring runs through a function's body.
        if any(any(n in nodes for n in ring_left)
               for ring_left in rings(open_members, {n: edges.get(n, set()) & open_members
                                                     for n in open_members})):
            named = sorted(described(n) for n in ring if n in nodes)
            if named:
                problems.append("recursion without a bound: " + " + ".join(named))
    # A test of a counter handed by value bounds a ring only where the ring hands it on changed:
    # around the calls that hand it on changed, the test must not be met again.
    handed_guards, changing, kept = set(), set(), set()
    for result in results:
        handed_guards.update(result.get("handed_guards", []))
        changing.update(tuple(pair) for pair in result.get("changing", []))
        kept.update(tuple(pair) for pair in result.get("kept", []))
    plain = lambda target: target[len("virtual:"):] if target.startswith("virtual:") else target
    for ring in rings(every, edges):
        members = set(ring)
        if not members & handed_guards:
            continue
        left = {n for n in members if (n not in bounded or n in handed_guards)
                and not (n in nodes and nodes[n][3])}
        unchanged = {n: {t for t in edges.get(n, set()) & left
                         if (n, plain(t)) not in changing or (n, plain(t)) in kept}
                     for n in left}
        if any(any(n in nodes for n in cycle) and cycle_set & handed_guards
               for cycle in rings(left, unchanged) for cycle_set in [set(cycle)]):
            named = sorted(described(n) for n in ring if n in nodes)
            problems.append("recursion without a bound: " + " + ".join(named))
    # A function the check bounds on its own needs no reason: read without any reason, it is in
    # no ring that goes round every bound, so a reason there would only hide a bound broken later.
    unmarked = {n for n in every if n not in bounded}
    needing = {n for cycle in rings(unmarked, {n: edges.get(n, set()) & unmarked
                                               for n in unmarked})
               if any(m in nodes for m in cycle) for n in cycle}
    left = {n for n in every if n not in bounded or n in handed_guards}
    unchanged = {n: {t for t in edges.get(n, set()) & left
                     if (n, plain(t)) not in changing or (n, plain(t)) in kept} for n in left}
    needing.update(n for cycle in rings(left, unchanged)
                   if any(m in nodes for m in cycle) and set(cycle) & handed_guards
                   for n in cycle)
    for node, value in sorted(nodes.items(), key=lambda item: item[1][1:3]):
        if value[3] and node not in in_rings:
            problems.append("%s: marked as bounded recursion, but it is in no ring"
                            % described(node))
        elif value[3] and node not in needing:
            problems.append("%s: reason not needed: the function is bounded" % described(node))
        elif value[3] == "(no reason)":
            problems.append("%s: marked as bounded recursion without a reason" % described(node))
    for file_name, line, asked, _ in sorted(levels.values()):
        if not asked:
            problems.append("%s:%d: a nesting level whose withinLimit() nothing asks"
                            % (file_name, line))
    return problems, sum(1 for n in every if n in bounded)


def run_jobs(jobs, count):
    if count <= 1:
        return [parse(job) for job in jobs]
    with multiprocessing.Pool(count) as pool:
        return list(pool.imap_unordered(parse, jobs, chunksize=2))


def check_tree(build, jobs, only):
    root = parsedcode.source_tree(build)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as commands:
        entries = json.load(commands)
    wanted = [e for e in entries if any(
        os.path.realpath(e["file"]).startswith(os.path.join(root, f) + os.sep)
        for f in LIBRARY_FOLDERS) and re.search(only, os.path.relpath(e["file"], root))]
    kept_folder = os.path.join(os.path.abspath(build), "boundedrecursion")
    os.makedirs(kept_folder, exist_ok=True)
    parsed = run_jobs([(root, LIBRARY_FOLDERS, e) for e in wanted], jobs)
    problems = []
    for file_name, _, errors in parsed:
        problems += ["%s: does not parse: %s" % (os.path.relpath(file_name, root), error)
                     for error in errors]
    graphs = [r for _, r, _ in parsed if r is not None]
    # The graph of the whole run stays beside the build, for a look at what a ring passes.
    if not only:
        with open(os.path.join(kept_folder, "graph.json"), "w", encoding="utf-8") as kept:
            json.dump(graphs, kept)
    found, bounded = judge(graphs)
    problems += found
    for problem in problems:
        print(problem)
    print("%d sources, %d bounded functions, %d problems" % (len(parsed), bounded,
                                                              len(problems)))
    return 0 if not problems and bounded > 0 else 1


def check_fixtures(folder):
    """The problems of the fixtures of a folder and its subfolders, judged together as the units
    of one build, are those their "// expect: " lines name, a line each."""
    expected, found = [], []
    results = []
    for place, _, names in sorted(os.walk(folder)):
        for name in sorted(n for n in names if n.endswith(".cpp")):
            path = os.path.realpath(os.path.join(place, name))
            with open(path, encoding="utf-8") as text:
                expected += [line.split("// expect: ", 1)[1].strip()
                             for line in text.read().split("\n") if "// expect: " in line]
            entry = {"directory": folder, "file": path,
                     "arguments": ["c++", "-std=c++17", "-fPIC", "-I" + folder, "-isystem",
                                   "/usr/include/x86_64-linux-gnu/qt5", "-isystem",
                                   "/usr/include/x86_64-linux-gnu/qt5/QtCore", "-c", path]}
            _, result, errors = parse((folder, ["."], entry))
            found += errors
            if result:
                results.append(result)
    found += judge(results)[0]
    missed = sorted(set(expected) - set(found))
    unexpected = sorted(set(found) - set(expected))
    for problem in missed:
        print("expected, not found: " + problem)
    for problem in unexpected:
        print("found, not expected: " + problem)
    failed = bool(missed or unexpected or len(found) != len(expected))
    print("the fixtures %s" % ("failed" if failed else "passed"))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?")
    parser.add_argument("--fixtures")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    parser.add_argument("--sources", default="", help="only the sources whose path (from the "
                        "root of the tree) this pattern finds: a quicker look at one folder")
    options = parser.parse_args()
    if options.fixtures:
        return check_fixtures(os.path.realpath(options.fixtures))
    return check_tree(options.build, options.jobs, options.sources)


if __name__ == "__main__":
    sys.exit(main())
