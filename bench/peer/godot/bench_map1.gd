extends SceneTree
# Per-frame cost of Keycard's first map, rebuilt in Godot 3 (map1.tscn, made by
# ../gen_scene.py from a dump of the running game): warm-up frames, then timed
# blocks of frames; prints each block's mean us/frame and their median.
# Options after "--": agents=N ray=0|1 per_frame_nodes=N move=physics|frame|none
#                     map=0|1 player=0|1 (for taking the frame apart)
#                     per_frame_nodes=-1 (the default): as many as the game's
#                     per-frame handlers beyond its animators and the player
#                     stand=1: the player stands (move_and_slide with gravity only)
#                     warm=FRAMES block=FRAMES blocks=N
var opts = {"agents": 0, "ray": 1, "per_frame_nodes": -1, "move": "physics", "warm": 1800, "block": 3000, "blocks": 5, "map": 1, "player": 1, "stand": 0}
var frames = 0
var t_block = 0
var results = []
var player
var agents = []

func _init():
	for a in OS.get_cmdline_args():
		if "=" in a:
			var kv = a.split("=")
			if opts.has(kv[0]):
				opts[kv[0]] = kv[1] if kv[0] == "move" else int(kv[1])
	if opts["per_frame_nodes"] < 0:
		# The game's per-frame and late handlers, less its animators (the
		# scene's AnimationPlayers) and the player's (player.gd).
		var f = File.new()
		f.open("res://map1_info.json", File.READ)
		var info = parse_json(f.get_as_text())
		f.close()
		opts["per_frame_nodes"] = int(max(0, info["game_frame_handlers"] - info["animators"] - 1))
	var world = Spatial.new()
	world.name = "World"
	var nav = Navigation.new()
	nav.name = "Navigation"
	world.add_child(nav)
	var map = load("res://map1.tscn").instance()
	var spawn = map.get_node("SpawnPlayer").translation
	if opts["map"] != 0:
		nav.add_child(map)
	# The player: a capsule of radius 0.6 and height 3 standing upright (Godot's
	# capsule height excludes the caps and runs along Z), the camera pivot at 2.6 m.
	player = KinematicBody.new()
	player.name = "Player"
	var shape = CollisionShape.new()
	var cap = CapsuleShape.new()
	cap.radius = 0.6
	cap.height = 3.0 - 2 * 0.6
	shape.shape = cap
	shape.rotation_degrees = Vector3(90, 0, 0)
	shape.translation = Vector3(0, 1.5, 0)
	player.add_child(shape)
	var pivot = Spatial.new()
	pivot.name = "CamTarget"
	pivot.translation = Vector3(0, 2.6, 0)
	var cam = Camera.new()
	pivot.add_child(cam)
	player.add_child(pivot)
	player.set_script(load("res://player.gd"))
	player.do_ray = opts["ray"] != 0
	player.move_per_frame = opts["move"] == "frame"
	player.move_mode = opts["move"]
	player.stand = opts["stand"] != 0
	player.translation = Vector3(spawn.x, 0.02, spawn.z)
	if opts["player"] != 0:
		world.add_child(player)
	for i in range(opts["per_frame_nodes"]):
		var n = Node.new()
		n.set_script(load("res://upd.gd"))
		world.add_child(n)
	if opts["agents"] > 0:
		# The map's navigation mesh is Keycard's own (NavMesh in map1.tscn).
		var pts = [[10, 20], [25, 25], [40, 35], [75, 10], [85, 25], [12, 60], [35, 75], [60, 60], [80, 70], [90, 55]]
		for m in range(opts["agents"]):
			var a = Spatial.new()
			a.set_script(load("res://agent.gd"))
			a.translation = Vector3(pts[m % 10][0], 0, pts[m % 10][1])
			a.nav = nav
			a.target = player
			world.add_child(a)
			agents.append(a)
	get_root().add_child(world)

func _idle(delta):
	frames += 1
	if frames == opts["warm"]:
		t_block = OS.get_ticks_usec()
	elif frames > opts["warm"] and (frames - opts["warm"]) % opts["block"] == 0:
		var t = OS.get_ticks_usec()
		results.append(float(t - t_block) / opts["block"])
		t_block = OS.get_ticks_usec()
		if results.size() == opts["blocks"]:
			var s = results.duplicate()
			s.sort()
			print("opts=", opts)
			print("blocks us/frame=", results)
			print("median us/frame=", s[s.size() / 2], " units_per_lap=", player.walked / max(player.laps, 1), " ray_hits_per_frame=", float(player.ray_hits) / frames, " physics_steps_per_frame=", float(Engine.get_physics_frames()) / Engine.get_idle_frames(), " on_floor=", player.is_inside_tree() and player.is_on_floor(), " player_at=", player.translation)
			if agents.size() > 0:
				var moved = 0.0
				var near = 0
				for a in agents:
					moved += a.moved
					if a.translation.distance_to(player.translation) < 3.0:
						near += 1
				print("agents=", agents.size(), " agent_m_per_frame=", moved / agents.size() / frames, " agents_near_player=", near)
			quit()
