SIMISA@@@@@@@@@@JINX0w0t______

Tr_Worldfile (
	TrackObj (
		UiD ( 1 )
		SectionIdx ( 1 )
		Elevation ( 0 )
		JNodePosn ( 100 200 -310.5 100.2 120.75 )
		CollideFlags ( 39 )
		FileName ( gerade_10m.s )
		StaticFlags ( 00100000 )
		Position ( -310.5 100.2 120.75 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	TrackObj (
		UiD ( 2 )
		SectionIdx ( 2 )
		Elevation ( 0 )
		JNodePosn ( 100 200 -310.5 100.2 130.75 )
		CollideFlags ( 39 )
		FileName ( "GERADE_50M.S" )
		StaticFlags ( 00100000 )
		Position ( -310.5 100.2 130.75 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	Static (
		UiD ( 3 )
		FileName ( baum_linde.s )
		Position ( -290 100.5 150 )
		QDirection ( 0 0.7071068 0 0.7071068 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	TrackObj (
		UiD ( 4 )
		SectionIdx ( 4 )
		Elevation ( 0 )
		JNodePosn ( 100 200 -310.5 100.2 180.75 )
		CollideFlags ( 39 )
		FileName ( Bogen_R500_Rechts.s )
		StaticFlags ( 00100000 )
		Position ( -310.5 100.2 180.75 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	Static (
		UiD ( 5 )
		FileName ( bahnhof_klein.s )
		Position ( -330 100.4 200 )
		QDirection ( 0 1 0 0 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	TrackObj (
		UiD ( 6 )
		SectionIdx ( 1 )
		Elevation ( 0 )
		JNodePosn ( 100 200 -310.5 100.2 110.75 )
		CollideFlags ( 39 )
		FileName ( gerade_10m.s )
		StaticFlags ( 00100000 )
		Position ( -310.5 100.2 110.75 )
		QDirection ( 0 0 0 1 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
	Dyntrack (
		UiD ( 7 )
		TrackSections (
			TrackSection (
				SectionCurve ( 0 ) 40001 20 0
			)
			TrackSection (
				SectionCurve ( 1 ) 40002 0.1 300
			)
			TrackSection (
				SectionCurve ( 0 ) 40003 10 8.74228e-08
			)
			TrackSection (
				SectionCurve ( 1 ) 4294967295 0 0
			)
			TrackSection (
				SectionCurve ( 0 ) 4294967295 0 0
			)
		)
		SectionIdx ( 3 )
		Elevation ( 0 )
		CollideFlags ( 39 )
		StaticFlags ( 00100000 )
		Position ( -300.5 100.2 230.75 )
		QDirection ( 0 0.0499792 0 0.9987503 )
		VDbId ( 4294967294 )
		StaticDetailLevel ( 0 )
	)
)