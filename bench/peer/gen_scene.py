#!/usr/bin/env python3
"""Builds the peer scene (godot/map1.tscn) from a dump of the running game.

The dump (build/peer_dump OUT.json) holds the first map as the game runs it
after one walking lap: every registered collider at its world pose, the map's
object tree, the animators running and the keys of their current states, what
else moved during the lap, and the game's own navigation mesh. This writes:

- the map's object tree as Spatial nodes (the same parents, the same local
  poses), so a moved parent carries as many children as in the game;
- colliders the physics treats as static: StaticBody (or Area when a
  trigger) at their world pose with the world size baked in, under the map;
- colliders that follow a moving object: KinematicBody under that object's
  node, so they move with it as in the game;
- each animator: an AnimationPlayer on its object playing the current state
  (its length, loop, speed) with one transform track for each child the state
  keys, at the same keys;
- whatever else moved in the lap: one AnimationPlayer with the recorded
  local pose of each such object at every frame of the lap;
- the navigation mesh as a NavigationMeshInstance.

The player (its controller and capsule) is made by bench_map1.gd, not here.

    python3 bench/peer/gen_scene.py DUMP_JSON [OUT_DIR]

OUT_DIR defaults to bench/peer/godot. Prints what it wrote; exit 1 with the
reason on a dump it cannot read.
"""
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def qmul(a, b):  # (x, y, z, w)
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def basis(q, s=(1, 1, 1)):
    x, y, z, w = q
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
         [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
         [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]
    return [[r[i][k] * s[k] for k in range(3)] for i in range(3)]


def rot(q, v):
    B = basis(q)
    return [sum(B[i][k] * v[k] for k in range(3)) for i in range(3)]


def transform(q, o, s=(1, 1, 1)):
    B = basis(q, s)
    # Godot lists the basis row by row, then the origin.
    return 'Transform( ' + ', '.join(f'{B[r][k]:.7g}' for r in range(3) for k in range(3)) + \
        f', {o[0]:.7g}, {o[1]:.7g}, {o[2]:.7g} )'


def fmt(v):
    return ', '.join(f'{c:.7g}' for c in v)


class Scene:
    def __init__(self):
        self.res = []
        self.nodes = []
        self.next_id = 1

    def resource(self, kind, lines):
        i = self.next_id
        self.next_id += 1
        self.res += [f'[sub_resource type="{kind}" id={i}]'] + lines + ['']
        return i

    def node(self, name, kind, parent, lines=()):
        head = f'[node name="{name}" type="{kind}"' + ('' if parent is None else f' parent="{parent}"') + ']'
        self.nodes += [head] + list(lines) + ['']

    def text(self):
        return '\n'.join([f'[gd_scene load_steps={self.next_id} format=2]', ''] + self.res + self.nodes)


def shape_resource(scene, c, scale):
    p = c['params']
    s = [abs(v) for v in scale]
    if c['shape'] == 'box':
        half = [max(p[i] * s[i] * 0.5, 1e-3) for i in range(3)]
        return scene.resource('BoxShape', [f'extents = Vector3( {fmt(half)} )']), (0, 0, 0, 1)
    if c['shape'] == 'sphere':
        return scene.resource('SphereShape', [f'radius = {max(1e-3, p[0] * max(s)):.7g}']), (0, 0, 0, 1)
    d = min(max(int(p[2]), 0), 2)
    radial = max(s[k] for k in range(3) if k != d)
    r = max(1e-3, p[0] * radial)
    cyl = max(0.0, p[1] * s[d] - 2 * r)
    # Godot's capsule runs along Z: turn it onto the collider's axis.
    h = math.sqrt(0.5)
    turn = {0: (0, h, 0, h), 1: (h, 0, 0, h), 2: (0, 0, 0, 1)}[d]
    return scene.resource('CapsuleShape', [f'radius = {r:.7g}', f'height = {cyl:.7g}']), turn


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    src = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, 'godot')
    try:
        d = json.load(open(src))
        root = d['map']
    except (OSError, ValueError, KeyError) as e:
        print(f'gen_scene: {src}: not a dump of the game ({e})', file=sys.stderr)
        return 1

    scene = Scene()
    # Game paths to scene paths; Godot node names may not hold . : @ / " and
    # must differ among siblings.
    where = {}

    def name_of(n, taken):
        base = re.sub(r'[.:@/"%]', '_', n['name']) or 'Object'
        name, k = base, 2
        while name in taken:
            name, k = f'{base}_{k}', k + 1
        taken.add(name)
        return name

    scene.node('Map1', 'Spatial', None)
    where[root['path']] = '.'
    count = [0]

    def walk(n, parent_scene):
        taken = set()
        for c in n['children']:
            nm = name_of(c, taken)
            sp = nm if parent_scene == '.' else parent_scene + '/' + nm
            where[c['path']] = sp
            scene.node(nm, 'Spatial', parent_scene,
                       [f'transform = {transform(c["rotation"], c["position"], c["scale"])}'])
            count[0] += 1
            walk(c, sp)

    walk(root, '.')

    map_path = root['path']
    statics = triggers = movers = 0
    for i, c in enumerate(d['colliders']):
        if c['player'] or not (c['path'] == map_path or c['path'].startswith(map_path + '/')):
            continue
        if c['role'] == 'static':
            shape, turn = shape_resource(scene, c, c['scale'])
            s = c['scale']
            center = [c['position'][k] + v for k, v in enumerate(rot(c['rotation'], [c['center'][j] * s[j] for j in range(3)]))]
            kind = 'Area' if c['trigger'] else 'StaticBody'
            nm = f'Collider{i}'
            scene.node(nm, kind, '.', [f'transform = {transform(c["rotation"], center)}'])
            scene.node('Shape', 'CollisionShape', nm, [f'transform = {transform(turn, (0, 0, 0))}',
                                                       f'shape = SubResource( {shape} )'])
            triggers += c['trigger']
            statics += not c['trigger']
        else:
            # Under its object's node, which carries the object's scale.
            shape, turn = shape_resource(scene, c, (1, 1, 1))
            parent = where.get(c['path'])
            if parent is None:
                print(f'gen_scene: {src}: collider of "{c["path"]}" is not in the map tree', file=sys.stderr)
                return 1
            kind = 'Area' if c['trigger'] else 'KinematicBody'
            nm = f'Collider{i}'
            scene.node(nm, kind, parent, [f'transform = {transform((0, 0, 0, 1), c["center"])}'])
            scene.node('Shape', 'CollisionShape', parent + '/' + nm if parent != '.' else nm,
                       [f'transform = {transform(turn, (0, 0, 0))}', f'shape = SubResource( {shape} )'])
            movers += 1

    def track_keys(keys):
        vals = []
        for k in keys:
            vals += [k['time'], 1] + list(k['position']) + list(k['rotation']) + list(k['scale'])
        return 'PoolRealArray( ' + fmt(vals) + ' )'

    def animation(name, length, loop, tracks):
        lines = [f'resource_name = "{name}"', f'length = {max(length, 1e-3):.7g}', f'loop = {"true" if loop else "false"}']
        for t, (path, keys) in enumerate(tracks):
            lines += [f'tracks/{t}/type = "transform"', f'tracks/{t}/path = NodePath("{path}")',
                      f'tracks/{t}/interp = 1', f'tracks/{t}/loop_wrap = true', f'tracks/{t}/imported = false',
                      f'tracks/{t}/enabled = true', f'tracks/{t}/keys = {track_keys(keys)}']
        return scene.resource('Animation', lines)

    animated = 0
    players = 0
    for a in d['animators']:
        owner = where.get(a['path'])
        if owner is None:
            continue
        tracks = []
        for t in a['tracks']:
            target = where.get(t['target'])
            if target is None or not t['keys']:
                continue
            # Relative to the animator's object, the player's root node.
            rel = '.' if target == owner else (target[len(owner) + 1:] if owner != '.' else target)
            tracks.append((rel, t['keys']))
        name = re.sub(r'[^A-Za-z0-9_]', '_', a['state']) or 'State'
        anim = animation(name, a['length'], a['loop'], tracks)
        scene.node('AnimationPlayer', 'AnimationPlayer', owner,
                   ['root_node = NodePath("..")', f'autoplay = "{name}"', f'playback_speed = {a["speed"]:.7g}',
                    f'anims/{name} = SubResource( {anim} )'])
        animated += len(tracks)
        players += 1

    moved = [(where[m['path']], m['keys']) for m in d.get('moved', []) if m['path'] in where]
    if moved:
        anim = animation('Lap', d['lapSeconds'], True, moved)
        scene.node('LapPlayer', 'AnimationPlayer', '.',
                   ['root_node = NodePath("..")', 'autoplay = "Lap"', 'anims/Lap = SubResource( 0 )'.replace('0', str(anim))])

    nav = d['navmesh']
    vs = ', '.join(fmt(v) for v in nav['vertices'])
    # Detour's polygons wind the other way from Godot's.
    ps = ', '.join('PoolIntArray( ' + ', '.join(str(i) for i in reversed(p)) + ' )' for p in nav['polygons'])
    mesh = scene.resource('NavigationMesh', [f'vertices = PoolVector3Array( {vs} )', f'polygons = [ {ps} ]'])
    scene.node('NavMesh', 'NavigationMeshInstance', '.', [f'navmesh = SubResource( {mesh} )'])
    sp = d['spawn']
    scene.node('SpawnPlayer', 'Position3D', '.', [f'transform = {transform((0, 0, 0, 1), sp)}'])

    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'map1.tscn'), 'w') as f:
        f.write(scene.text())
    # What the game runs per frame beside the map, for bench_map1.gd.
    handlers = d['frameHandlers'] + d['lateHandlers']
    info = dict(objects=count[0] + 1, statics=statics, triggers=triggers, movers=movers, animators=players,
                animated_nodes=animated, moved_nodes=len(moved), game_frame_handlers=handlers,
                navmesh_polygons=len(nav['polygons']), spawn=sp)
    with open(os.path.join(out, 'map1_info.json'), 'w') as f:
        json.dump(info, f, indent=1)
        f.write('\n')
    print(f'gen_scene: wrote {out}/map1.tscn: ' + ', '.join(f'{k} {v}' for k, v in info.items()))
    return 0


if __name__ == '__main__':
    sys.exit(main())
