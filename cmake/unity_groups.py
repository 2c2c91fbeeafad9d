#!/usr/bin/env python3
"""Groups the sources of one target for a unity build: no two sources of a
group declare the same name at file scope (helpers of anonymous namespaces,
statics, using-declarations, macros), since compiled together such names would
clash or, worse, quietly overload each other; a source with a file-scope
using-directive is left out of every group and compiled on its own.
Usage: unity_groups.py <sources a group at most> <source>...
Prints "<group> <source>" a line for every grouped source."""
import re
import sys

TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"(?P<d>[^(\s]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|'
                   r"'(?:\\.|[^'\\\n])*'|[A-Za-z_]\w*|::|[{}()\[\];=<>,]|\S", re.S)
KEYWORDS = {'class', 'struct', 'union', 'enum', 'namespace', 'using', 'typedef', 'template', 'typename',
            'const', 'constexpr', 'static', 'inline', 'extern', 'void', 'int', 'bool', 'char', 'double',
            'auto', 'unsigned', 'long', 'short', 'float', 'operator', 'return', 'final', 'override',
            'noexcept', 'public', 'private', 'protected', 'virtual', 'explicit', 'friend', 'thread_local'}


def names(path):
    text = open(path, encoding='utf-8', errors='replace').read()
    found, directive = {}, False
    def add(name, kind='d'):
        found[name] = kind if found.get(name, kind) == kind else 'd'
    lines = []
    for line in text.split('\n'):
        m = re.match(r'\s*#\s*define\s+(\w+)', line)
        if m:
            add('#' + m.group(1))
        lines.append('' if line.lstrip().startswith('#') else line)
    text = '\n'.join(lines)
    stack = []        # 'ns' (namespace, file scope goes on) or 'b' (any other brace)
    decl = []         # tokens of the current file-scope declaration
    paren = 0
    pending_ns = False
    for m in TOKEN.finditer(text):
        t = m.group(0)
        if t.startswith(('//', '/*', '"', "'", 'R"')):
            continue
        if any(s == 'b' for s in stack):
            if t == '{':
                stack.append('b')
            elif t == '}':
                stack.pop()
            continue
        if t == '(':
            if paren == 0 and decl and re.match(r'[A-Za-z_]\w*$', decl[-1]) and decl[-1] not in KEYWORDS \
                    and not re.match(r'[A-Z0-9_]+$', decl[-1]) and 'operator' not in decl and '=' not in decl:
                add(decl[-1])
            paren += 1
            decl.append(t)
            continue
        if t == ')':
            paren = max(0, paren - 1)
            decl.append(t)
            continue
        if paren:
            continue
        if t == 'namespace' and not decl:
            pending_ns = True
            decl.append(t)
            continue
        if t == '{':
            if pending_ns:
                stack.append('ns')
            else:
                kind = [x for x in decl if x in ('class', 'struct', 'union', 'enum')]
                if kind:
                    after = decl[decl.index(kind[0]) + 1:]
                    ids = [x for x in after if re.match(r'[A-Za-z_]\w*$', x) and x not in KEYWORDS]
                    if ids:
                        add(ids[0])
                elif '(' not in decl and decl and re.match(r'[A-Za-z_]\w*$', decl[-1]):
                    add(decl[-1])   # a variable with a braced initializer
                stack.append('b')
            decl, pending_ns = [], False
            continue
        if t == '}':
            if stack:
                stack.pop()
            decl, pending_ns = [], False
            continue
        if t == ';':
            if decl and decl[0] == 'using':
                if len(decl) > 1 and decl[1] == 'namespace':
                    directive = True
                elif '=' in decl:
                    add(decl[1])
                else:
                    # The same using-declaration in two sources names one thing.
                    add(decl[-1], 'u:' + ''.join(decl[1:]))
            elif decl and decl[0] == 'typedef':
                add(decl[-1])
            elif '(' not in decl and decl:
                ids = [x for x in decl if re.match(r'[A-Za-z_]\w*$', x) and x not in KEYWORDS]
                if '=' in decl:
                    before = decl[:decl.index('=')]
                    ids = [x for x in before if re.match(r'[A-Za-z_]\w*$', x) and x not in KEYWORDS]
                if ids and not (decl[0] in ('class', 'struct', 'union', 'enum') and len(decl) <= 3):
                    add(ids[-1])
            decl = []
            continue
        if t == '=' and '(' not in decl and decl:
            ids = [x for x in decl if re.match(r'[A-Za-z_]\w*$', x) and x not in KEYWORDS]
            if ids and decl[0] != 'using':
                add(ids[-1])
        decl.append(t)
    return found, directive


def main(limit, paths):
    sources = [p for p in paths if p.endswith(('.cpp', '.cc', '.cxx'))]
    groups = []  # [set of names, member count]
    for p in sources:
        try:
            n, directive = names(p)
        except OSError:
            continue
        if directive:
            continue
        for i, g in enumerate(groups):
            if g[1] < limit and not any(k in g[0] and (v == 'd' or g[0][k] != v) for k, v in n.items()):
                g[0].update(n)
                g[1] += 1
                print(i, p)
                break
        else:
            groups.append([dict(n), 1])
            print(len(groups) - 1, p)


if __name__ == '__main__':
    main(int(sys.argv[1]), sys.argv[2:])
