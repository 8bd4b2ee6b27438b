import re, sys
# timeloss.py FILE NAME: the games NAME lost (or drew: the opponent could not mate) on time, with the
# move and the time NAME had used; the other side's flags beside it
txt = open(sys.argv[1]).read(); me = sys.argv[2]
games = re.split(r'\n(?=\[Event )', txt.strip())
mine = other = 0
for g in games:
    tags = dict(re.findall(r'\[(\w+) "([^"]*)"\]', g))
    if tags.get('Termination') != 'time forfeit': continue
    plies = int(tags.get('PlyCount', 0))
    flagger = tags['White'] if plies % 2 == 0 else tags['Black']  # the side to move ran out
    if flagger != me:
        other += 1
        continue
    mine += 1
    body = g.split('\n\n', 1)[1] if '\n\n' in g else ''
    times = [float(t) for t in re.findall(r'/\d+ (\d+\.?\d*)s\}', body)]
    print(f"round {tags.get('Round')}: {me} flagged at ply {plies + 1} ({tags['Result']})")
print(f"{sys.argv[1]}: {me} lost on time in {mine} of {len(games)} games; the opponent in {other}")
