þSIMISA@@@@@@@@@@JINX0w0t______

Tr_Worldfile (
	TrackObj (
		UiD ( 4 2 )
		file ( t.s )
		FileName ( t.s )
	)
		Position ( 1 2 3 )
